#pragma once
// Where the message goes in the chosen memory and what writing it changes:
// the flash message area and its checks, the blocks that differ from what
// the chip holds, whether a bootloader writes EEPROM, and how long avrdude
// may take. Pure functions; nothing here runs a program.
//
//   const programmer::AreaCheck area = programmer::messageArea(settings, part, neededBytes);
//   ... read the chip's memory ...
//   const programmer::Changes changes = programmer::changedBlocks(current, bytes, area.start, blockBytes);

#include "avrdudeoutput.h"
#include "settings.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <string>

namespace programmer {

// The bytes of a memory the message may use.
struct Area {
    qsizetype start = 0;
    qsizetype bytes = 0;
};

struct AreaCheck {
    Area area;
    QString problem;  // empty when the area is fine
};

// EEPROM: the whole memory. Flash: from settings.flashAddress up to the boot
// section (settings.bootBytes at flash's end), refused with one sentence when
// it would overlap flash's first page (the reset vector) or start past the
// boot section's start; `neededBytes` > 0 (a write) refuses a message that
// runs past it. `part` is the flash's entry (its size and page size).
AreaCheck messageArea(const Settings &settings, const PartMemory &part, qsizetype neededBytes);

// A run of bytes to write at an address.
struct Block {
    qsizetype address = 0;
    QByteArray bytes;
};

struct Changes {
    QList<Block> blocks;       // the blocks that differ, whole
    qsizetype changedBytes = 0;  // the message's bytes that differ
};

// `wanted` at `start` against `current` (the memory from address 0; bytes
// past its end count as erased, 0xFF): every block of `blockBytes`, aligned
// to its size, that holds a byte that differs, whole, its bytes outside
// `wanted` as `current` has them, so that writing the blocks changes nothing
// outside the message.
Changes changedBlocks(const QByteArray &current, const QByteArray &wanted, qsizetype start, qsizetype blockBytes);

// The blocks as a whole HEX file in records of kRecordBytes.
std::string blocksHex(const QList<Block> &blocks);

// The block a write of `memory` changes at least: a flash page, or for
// EEPROM a HEX record of kRecordBytes (a whole number of its pages).
qsizetype blockBytes(const QString &memory, qsizetype pageBytes);

// Whether `programmerType` (avrdude's configuration) is an Arduino
// bootloader speaking STK500 version 1 (Optiboot and its forebears).
bool isStk500v1Bootloader(const QString &programmerType);

// avrdude 7.1 sends a programmer of type "stk500" (STK500 version 1 over
// ISP: stk500v1, avrisp, an Arduino as ISP) EEPROM addresses in bytes, which
// the Arduino as ISP sketch takes for words and doubles: every page but the
// first lands elsewhere, and the read-back, doubled alike, verifies. The
// refusal for such a programmer under an avrdude before 7.2 (`version`
// nullopt: it told none), or nullopt.
std::optional<QString> eepromAddressProblem(const QString &programmerType, std::optional<int> avrdudeVersion);

// Flash written without a chip erase: a bootloader erases each page before
// it writes it, and the newer parts' interfaces (UPDI, PDI) erase pages too;
// an ISP programmer on a classic part can only clear bits, so a page that
// needs a 0 bit set to 1 cannot be written without erasing the whole chip.
// The refusal when `blocks` need that through such a programmer, or nullopt.
std::optional<QString> flashRewriteProblem(const ProgrammerEntry &programmer, const PartMemory &part,
                                           const QByteArray &current, const QList<Block> &blocks);

// Optiboot before 8.0 does not write EEPROM as shipped: 4.x (the stock Uno
// and Nano) writes an EEPROM page into flash at that address and reads flash
// back; 6.x and 7.x write it only when built with SUPPORT_EEPROM. The
// refusal for a bootloader of `version` (nullopt: it told none), or nullopt
// when it writes EEPROM.
constexpr int kFirstEepromBootloader = 8 << 8;
std::optional<QString> eepromBootloaderProblem(std::optional<int> version);

// "4.4", from major * 256 + minor.
QString versionText(int version);

// The most an avrdude run over a memory of `memoryBytes` may take: its
// serial traffic four times over (a read, a write, two verifications) at
// `baud` (9600 when avrdude's default is used: slower than any default), an
// EEPROM byte's or a flash page's programming time on the slowest chips, and
// a minute for the reset and the rest.
int timeLimitMilliseconds(qsizetype memoryBytes, const QString &memory, const QString &baud);

} // namespace programmer
