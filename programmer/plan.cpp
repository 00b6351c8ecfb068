/*
 * Plans a write to the chip: where the message may lie, which blocks must change, what HEX text
 * carries them, and how long the run may take. messageArea() gives the room, blockBytes() the unit
 * of writing, changedBlocks() compares the chip's bytes with the wanted ones by such a unit, and
 * blocksHex() turns the blocks into records. The functions ending in Problem return a text when
 * the write must be refused and nullopt when they have no objection. Nothing is kept between
 * calls; `current` is indexed by chip address, from 0.
 */
#include "plan.h"

#include "hexfile/hexexport.h"
#include "hexfile/hexrecord.h"
#include "message/message.h"

namespace programmer {

AreaCheck messageArea(const Settings &settings, const PartMemory &part, qsizetype neededBytes)
{
    // Memories other than flash have no boot section or reset vector to keep clear of, so the
    // message gets the whole memory from address 0.
    if (settings.memory != QLatin1String("flash"))
        return {{0, part.bytes}, {}};
    const qsizetype start = settings.flashAddress;
    const qsizetype page = std::max<qsizetype>(part.pageBytes, 1);
    // With 32768 bytes of flash and a 512-byte boot section this is 32256 (0x7E00), so an area
    // from 0x7000 holds 3584 bytes.
    const qsizetype end = part.bytes - settings.bootBytes;  // the boot section's start
    const auto at = [](qsizetype address) { return addressText(address); };
    if (settings.bootBytes >= part.bytes)
        return {{}, QStringLiteral("The boot section of %1 leaves no room in the %2's flash of %3: nothing was done.")
                        .arg(bytesText(settings.bootBytes), part.partName, bytesText(part.bytes))};
    if (start < page)
        return {{}, QStringLiteral("The flash message area at %1 would overlap flash's first page (%2 to %3), which "
                                   "holds the sign program's reset vector: choose an address of %4 or above; nothing "
                                   "was done.")
                        .arg(at(start), at(0), at(page - 1), at(page))};
    if (start >= end)
        return {{}, QStringLiteral("The flash message area at %1 starts at or past the boot section, which starts at "
                                   "%2 (the %3's last %4): choose an address below it; nothing was done.")
                        .arg(at(start), at(end), part.partName, bytesText(settings.bootBytes))};
    if (neededBytes > end - start)
        return {{}, QStringLiteral("The message needs %1 from %2, but the flash message area ends at the boot section "
                                   "at %3, after %4: nothing was written.")
                        .arg(bytesText(neededBytes), at(start), at(end), bytesText(end - start))};
    // The chip's bytes are read back as a HEX file, which is read to 64 KiB:
    // a page past it could not be filled with what the chip holds.
    const qsizetype readable = std::min<qsizetype>(end, message::kAddressSpace);
    // At least one byte is asked for, so an empty message still needs its start below the limit.
    if (start + std::max<qsizetype>(neededBytes, 1) > readable)
        return {{}, QStringLiteral("The flash message area must lie in flash's first 64 KiB (to 0xFFFF), but it runs "
                                   "from %1 to %2: choose a lower address; nothing was done.")
                        .arg(at(start), at(start + std::max<qsizetype>(neededBytes, end - start) - 1))};
    return {{start, readable - start}, {}};
}

Changes changedBlocks(const QByteArray &current, const QByteArray &wanted, qsizetype start, qsizetype blockBytes)
{
    Changes changes;
    if (wanted.isEmpty())
        return changes;
    const auto currentAt = [&](qsizetype address) {
        // Past the bytes read back, the chip counts as erased, 0xFF.
        return address < current.size() ? current[address] : '\xFF';
    };
    const qsizetype end = start + wanted.size();
    // The first block starts at or before the message: with start 0x7010 and blocks of 128, at
    // 0x7000. A message of 200 bytes then ends before 0x70D8 and takes a second block at 0x7080.
    // blockBytes must be above 0.
    for (qsizetype block = start - start % blockBytes; block < end; block += blockBytes) {
        Block write{block, QByteArray(blockBytes, '\0')};
        qsizetype changed = 0;
        for (qsizetype address = block; address < block + blockBytes; ++address) {
            const bool inMessage = address >= start && address < end;
            const char byte = inMessage ? wanted[address - start] : currentAt(address);
            write.bytes[address - block] = byte;
            // Bytes outside the message are copied from `current`, so they never add to the count;
            // a block without a change is left out.
            changed += byte != currentAt(address);
        }
        if (changed > 0) {
            changes.changedBytes += changed;
            changes.blocks.append(write);
        }
    }
    return changes;
}

std::string blocksHex(const QList<Block> &blocks)
{
    std::string hex;
    for (const Block &block : blocks)
        hex += hexfile::recordsAt(std::uint32_t(block.address),
                                  std::string_view(block.bytes.constData(), std::size_t(block.bytes.size())),
                                  kRecordBytes);
    // One end record closes all the blocks, since a HEX reader stops at it.
    return hex + hexfile::endRecord();
}

qsizetype blockBytes(const QString &memory, qsizetype pageBytes)
{
    // A page size of 0 counts as 1, so kRecordBytes decides. Outside flash the size is rounded up
    // to whole records: a page one byte over kRecordBytes gives twice kRecordBytes.
    const qsizetype page = std::max<qsizetype>(pageBytes, 1);
    if (memory == QLatin1String("flash"))
        return std::max<qsizetype>(page, kRecordBytes);
    // A record of kRecordBytes, or as many of them as make a whole page.
    return (std::max<qsizetype>(page, kRecordBytes) + kRecordBytes - 1) / kRecordBytes * kRecordBytes;
}

bool isStk500v1Bootloader(const QString &programmerType)
{
    return programmerType == QLatin1String("arduino");
}

std::optional<QString> eepromAddressProblem(const QString &programmerType, std::optional<int> avrdudeVersion)
{
    // Packed as avrdudeVersion() does it: 1794, so 7.1 (1793) is refused with an stk500. An
    // unknown version is refused as well.
    constexpr int kFixedAvrdude = 7 << 8 | 2;
    if (programmerType != QLatin1String("stk500") || (avrdudeVersion && *avrdudeVersion >= kFixedAvrdude))
        return std::nullopt;
    return QStringLiteral("avrdude %1 sends an STK500 version 1 ISP programmer (such as an Arduino as ISP) EEPROM "
                          "addresses that it doubles, so the message would land in the wrong places and still verify; "
                          "nothing was written: choose flash (the message area the sign firmware reads), another ISP "
                          "programmer (usbasp, stk500v2, avrispmkII), or avrdude 7.2 or later.")
        .arg(avrdudeVersion ? versionText(*avrdudeVersion) : QStringLiteral("before 7.2"));
}

std::optional<QString> flashRewriteProblem(const ProgrammerEntry &programmer, const PartMemory &part,
                                           const QByteArray &current, const QList<Block> &blocks)
{
    const auto has = [](const QString &modes, const char *mode) { return modes.contains(QLatin1String(mode)); };
    // These modes can replace a page without erasing the whole chip, so the bit test below doesn't
    // apply.
    if (has(programmer.programmingModes, "PM_SPM") || has(part.programmingModes, "PM_UPDI")
        || has(part.programmingModes, "PM_PDI"))
        return std::nullopt;
    for (const Block &block : blocks)
        for (qsizetype i = 0; i < block.bytes.size(); ++i) {
            const qsizetype address = block.address + i;
            const uchar held = address < current.size() ? uchar(current[address]) : 0xFF;
            // Without an erase, flash bits go from 1 to 0 but not back, so a bit wanted but not
            // held is the conflict: 0x32 over 0x31 leaves 0x02, while 0x31 over 0x33 leaves 0 and
            // passes.
            if (uchar(block.bytes[i]) & ~held)
                return QStringLiteral("An ISP programmer cannot rewrite the flash message area without erasing the "
                                      "whole chip, which would wipe the sign's program (byte %1 holds %2 and would "
                                      "need %3): nothing was written. Write it through the board's bootloader "
                                      "(programmer arduino), which rewrites pages alone.")
                    .arg(addressText(address), message::hexNumber(held, 2),
                         message::hexNumber(uchar(block.bytes[i]), 2));
        }
    return std::nullopt;
}

QString versionText(int version)
{
    return QStringLiteral("%1.%2").arg(version >> 8).arg(version & 0xFF);
}

std::optional<QString> eepromBootloaderProblem(std::optional<int> version)
{
    // A bootloader that reported no version is treated as unable to write EEPROM.
    if (version && *version >= kFirstEepromBootloader)
        return std::nullopt;
    const QString which = version ? QStringLiteral("The board's bootloader (version %1)").arg(versionText(*version))
                                  : QStringLiteral("The board's bootloader (it told no version)");
    return which
         + QStringLiteral(" cannot write EEPROM, so nothing was written: choose flash (the message area the sign "
                          "firmware reads), an ISP programmer (usbasp, stk500v2, avrispmkII), or a bootloader that writes "
                          "EEPROM (Optiboot 8 or later, or urboot with the programmer urclock).");
}

int timeLimitMilliseconds(qsizetype memoryBytes, const QString &memory, const QString &baud)
{
    bool ok = false;
    const qint64 rate = baud.toLongLong(&ok);
    // A rate that isn't a positive number falls back on 9600, which also avoids dividing by zero.
    const qint64 bitsPerSecond = ok && rate > 0 ? rate : 9600;
    // 10 bits a byte (start and stop bits), four passes, twice over for the protocol's own bytes.
    const qint64 serial = qint64(memoryBytes) * 10 * 4 * 2 * 1000 / bitsPerSecond;
    // EEPROM: 3.4 ms a byte, byte by byte on some ISP programmers; flash: 4.5 ms a page of 64 or more.
    const qint64 programming = memory == QLatin1String("flash") ? qint64(memoryBytes) / 64 * 10 : qint64(memoryBytes) * 10;
    // A minute is the base and an hour the ceiling, which also keeps the value within int. 1024
    // bytes of EEPROM at 115200 baud give 60000 + 711 + 10240 = 70951.
    return int(std::min<qint64>(60000 + serial + programming, 3600000));
}

} // namespace programmer
