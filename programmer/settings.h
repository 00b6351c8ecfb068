#pragma once
// What the sign is programmed with: avrdude with its programmer, part, port,
// baud rate and memory, or another programmer's command line. Pure data and
// the arguments and texts that follow from it; nothing here runs a program.
//
//   const QStringList arguments = programmer::avrdudeArguments(settings, programmer::Operation::Write, hexFile);

#include "message/flasharea.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace programmer {

enum class Operation {
    Write,  // the message onto the chip, verified
    Read,   // the chip's memory into a HEX file
};

struct Settings {
    // true: `command` instead of avrdude.
    bool custom = false;
    QString programmer = QStringLiteral("arduino");  // avrdude -c
    QString part = QStringLiteral("m328p");          // avrdude -p
    QString port;                                    // avrdude -P; empty: avrdude's default
    QString baud;                                    // avrdude -b; empty: avrdude's default
    QString memory = QStringLiteral("eeprom");       // "eeprom" or "flash"
    // Another programmer's command line, {file} where the HEX file goes.
    QString command;
    // Flash: where the message area starts (the sign firmware's own idea of
    // it, message/flasharea.h) and the boot section at flash's end it never reaches.
    qint64 flashAddress = SCROLLHEX_FLASH_MESSAGE_ADDRESS;
    qint64 bootBytes = SCROLLHEX_BOOT_SECTION_BYTES;

    bool operator==(const Settings &other) const;
};

// The memories the message can go into.
const QStringList &memories();

// The placeholder a custom command holds for the HEX file.
inline QString filePlaceholder()
{
    return QStringLiteral("{file}");
}

// The HEX file goes to the chip in records of this many bytes: avrdude 7.1
// refuses records longer than 122.
constexpr int kRecordBytes = 16;

// avrdude's arguments, each one argument whatever it holds: -c, -p, -P and
// -b when chosen, and one -U MEMORY:w:FILE:i (verified, as avrdude does
// unless told not to) or MEMORY:r:FILE:i.
QStringList avrdudeArguments(const Settings &settings, Operation operation, const QString &hexFile);

// What the messages call the port: the chosen one, or "avrdude's default
// port" when none is chosen.
QString portName(const Settings &settings);

// An address or size as the user gives it: hex with 0x (0x7000) or decimal
// (28672); nullopt for anything else or a negative number.
std::optional<qint64> parseNumber(const QString &text);
// "0x7000": how the settings and the texts show an address.
QString addressText(qint64 address);

// "1 byte", "2 bytes".
QString bytesText(qsizetype bytes);

// The texts of a run.
// "Written and verified: N bytes to the ATmega328P's eeprom (0000 to 01FF)."
// With `changed`: "Written and verified: C of N bytes changed, to ... (7000 to 71FF)."
// `start` is the message's first address.
QString writtenText(qsizetype bytes, const QString &partName, const QString &memory, qsizetype start = 0,
                    std::optional<qsizetype> changed = std::nullopt);
// "Nothing to write: the ATmega328P's eeprom holds the message already (N bytes, 0000 to 01FF)."
QString unchangedText(qsizetype bytes, const QString &partName, const QString &memory, qsizetype start = 0);
// "Read: N bytes of the ATmega328P's eeprom; the message is M bytes long."
QString readText(qsizetype memoryBytes, const QString &partName, const QString &memory, qsizetype messageBytes);
// "The sign's memory holds N more bytes after the message's end; they were left out."
QString leftOutText(qsizetype bytes);
// "Written: N bytes (0000 to 01FF) handed to PROGRAM, which ended without an error."
QString handedOverText(qsizetype bytes, const QString &program);
QString notInstalledText();
// "Your user may not use PORT: add it to the group GROUP (the port's group) and log in again."
QString portPermissionText(const QString &port, const QString &group);
// For a port no group may use: "Your user may not use PORT: it is OWNER's
// alone (mode 0600); a udev rule that gives a group read and write access
// to it, with your user in that group, would let you use it."
QString portOwnerOnlyText(const QString &port, const QString &owner, unsigned mode);
// "the ATmega328P's eeprom", or "the chosen memory" without a part's name.
QString memoryName(const QString &partName, const QString &memory);
// "The message needs N bytes, but the ATmega328P's eeprom holds M: nothing was written."
QString tooBigText(qsizetype neededBytes, const QString &memoryName, qsizetype memoryBytes);
// `written` false: a write stopped before anything was written.
QString cancelledText(Operation operation, bool written = true);
// "avrdude knows no part m999 with a memory eeprom: see `avrdude -p ?` for the parts it knows."
QString unknownPartText(const QString &part, const QString &memory);
// "avrdude did not end within N s, ...: it was stopped." and what the chip may hold.
QString timedOutText(const QString &program, int limitMilliseconds, bool writing);
// "avrdude failed with exit status S:" and its last error lines; avrdude's
// advice to override a signature check with -F, which this program does not
// give it, is told for what it means.
QString failedText(const QString &program, int exitStatus, const QStringList &errorLines);

} // namespace programmer
