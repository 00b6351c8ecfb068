/*
 * Builds avrdude's argument list from a Settings value, and the sentences that tell the user how a
 * run went. The callers pass in what happened and get a string back; no function here starts a
 * program. The texts share bytesText for singular and plural and range for address spans, so that
 * counts and addresses read alike. addressText writes what parseNumber reads back, which store.cpp
 * relies on for the flash address.
 */
#include "settings.h"

#include "message/message.h"

namespace programmer {

// Compares every field, also those the chosen mode ignores: two custom settings that differ only
// in baud are unequal. A field added to Settings must be added here too, or changes to it go
// unnoticed.
bool Settings::operator==(const Settings &other) const
{
    return custom == other.custom && programmer == other.programmer && part == other.part && port == other.port
        && baud == other.baud && memory == other.memory && command == other.command
        && flashAddress == other.flashAddress && bootBytes == other.bootBytes;
}

const QStringList &memories()
{
    static const QStringList list{QStringLiteral("eeprom"), QStringLiteral("flash")};
    return list;
}

// Looks at neither custom nor command, so the caller must have decided already that avrdude is the
// program to run.
QStringList avrdudeArguments(const Settings &settings, Operation operation, const QString &hexFile)
{
    QStringList arguments{QStringLiteral("-c"), settings.programmer, QStringLiteral("-p"), settings.part};
    if (!settings.port.isEmpty())
        arguments << QStringLiteral("-P") << settings.port;
    if (!settings.baud.isEmpty())
        arguments << QStringLiteral("-b") << settings.baud;
    // The format given, so that avrdude never guesses it from the file.
    const QChar mode = operation == Operation::Write ? QLatin1Char('w') : QLatin1Char('r');
    // A single arg() call fills all three places in one pass, so a %1 in the file's path stays as
    // it is. Writing a.hex to the eeprom gives eeprom:w:a.hex:i.
    arguments << QStringLiteral("-U") << QStringLiteral("%1:%2:%3:i").arg(settings.memory, mode, hexFile);
    return arguments;
}

QString portName(const Settings &settings)
{
    return settings.port.isEmpty() ? QStringLiteral("avrdude's default port") : settings.port;
}

std::optional<qint64> parseNumber(const QString &text)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    const bool hex = trimmed.startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
    // The base is given outright, so 010 is ten and not octal eight. The prefix is cut off first:
    // 0x7000 is converted as 7000 in base 16, giving 28672.
    const qint64 value = hex ? trimmed.mid(2).toLongLong(&ok, 16) : trimmed.toLongLong(&ok, 10);
    // The sign is tested after the conversion, which also turns away 0x-5. For empty text and for
    // values beyond 64 bits, ok is false.
    if (!ok || value < 0 || (hex && trimmed.size() == 2))
        return std::nullopt;
    return value;
}

QString addressText(qint64 address)
{
    return QStringLiteral("0x") + message::hexNumber(qulonglong(address), 4);
}

QString bytesText(qsizetype bytes)
{
    return bytes == 1 ? QStringLiteral("1 byte") : QStringLiteral("%1 bytes").arg(bytes);
}

namespace {

QString range(qsizetype start, qsizetype bytes)
{
    const auto address = [](qsizetype a) { return message::hexNumber(qulonglong(a), 4); };
    // The end is inclusive, hence the minus one: 512 bytes from 0x7000 end at 0x71FF. A count of 0
    // is taken as 1, so that the end does not fall before the start.
    return QStringLiteral("%1 to %2").arg(address(start), address(start + std::max<qsizetype>(bytes, 1) - 1));
}

} // namespace

QString writtenText(qsizetype bytes, const QString &partName, const QString &memory, qsizetype start,
                    std::optional<qsizetype> changed)
{
    // Tests whether a count was given, not whether it is zero: a changed of 0 still gives "0 of
    // 512 bytes changed,".
    const QString what = changed ? QStringLiteral("%1 of %2 changed,").arg(*changed).arg(bytesText(bytes)) : bytesText(bytes);
    return QStringLiteral("Written and verified: %1 to the %2's %3 (%4).").arg(what, partName, memory, range(start, bytes));
}

QString unchangedText(qsizetype bytes, const QString &partName, const QString &memory, qsizetype start)
{
    return QStringLiteral("Nothing to write: the %1's %2 holds the message already (%3, %4).")
        .arg(partName, memory, bytesText(bytes), range(start, bytes));
}

QString readText(qsizetype memoryBytes, const QString &partName, const QString &memory, qsizetype messageBytes)
{
    return QStringLiteral("Read: %1 of the %2's %3; the message is %4 long.")
        .arg(bytesText(memoryBytes), partName, memory, bytesText(messageBytes));
}

QString leftOutText(qsizetype bytes)
{
    return QStringLiteral("The sign's memory holds %1 more %2 after the message's end; %3 left out.")
        .arg(bytes)
        .arg(bytes == 1 ? QStringLiteral("byte") : QStringLiteral("bytes"),
             bytes == 1 ? QStringLiteral("it was") : QStringLiteral("they were"));
}

QString handedOverText(qsizetype bytes, const QString &program)
{
    return QStringLiteral("Written: %1 (%2) handed to %3, which ended without an error.")
        .arg(bytesText(bytes), range(0, bytes), program);
}

QString notInstalledText()
{
    return QStringLiteral("avrdude is not installed. On Debian: apt-get install avrdude");
}

QString portPermissionText(const QString &port, const QString &group)
{
    return QStringLiteral("Your user may not use %1: add it to the group %2 (the port's group) and log in again.")
        .arg(port, group);
}

QString portOwnerOnlyText(const QString &port, const QString &owner, unsigned mode)
{
    // The mask drops the file type bits of a stat mode, and the octal digits are padded to three
    // behind a fixed 0: 0100600 becomes 0600, and 0 becomes 0000.
    return QStringLiteral("Your user may not use %1: no group may read and write it, only %2 (mode %3). A udev rule "
                          "that gives a group read and write access to it, with your user in that group, would let "
                          "you use it.")
        .arg(port, owner, QStringLiteral("0%1").arg(mode & 07777, 3, 8, QLatin1Char('0')));
}

QString memoryName(const QString &partName, const QString &memory)
{
    return partName.isEmpty() ? QStringLiteral("the chosen memory") : QStringLiteral("the %1's %2").arg(partName, memory);
}

QString tooBigText(qsizetype neededBytes, const QString &memoryName, qsizetype memoryBytes)
{
    return QStringLiteral("The message needs %1, but %2 holds %3: nothing was written.")
        .arg(bytesText(neededBytes), memoryName)
        .arg(memoryBytes);
}

QString cancelledText(Operation operation, bool written)
{
    if (operation == Operation::Write && !written)
        return QStringLiteral("Stopped before the end: nothing was written.");
    return operation == Operation::Write
             ? QStringLiteral("Stopped before the end: the chip may now hold part of the message.")
             : QStringLiteral("Stopped before the end: nothing was read.");
}

QString unknownPartText(const QString &part, const QString &memory)
{
    return QStringLiteral("avrdude knows no part %1 with a memory %2: see `avrdude -p ?` for the parts it knows.")
        .arg(part, memory);
}

QString timedOutText(const QString &program, int limitMilliseconds, bool writing)
{
    // Milliseconds are rounded up to whole seconds: 1500 gives (1500 + 999) / 1000 = 2, and 1
    // gives 1 rather than 0.
    return QStringLiteral("%1 did not end within %2 s, more than the chosen memory takes at the chosen baud rate: it "
                          "was stopped. %3")
        .arg(program)
        .arg((limitMilliseconds + 999) / 1000)
        .arg(writing ? QStringLiteral("The chip may now hold part of the message.")
                     : QStringLiteral("Nothing was written."));
}

QString failedText(const QString &program, int exitStatus, const QStringList &errorLines)
{
    QString text = QStringLiteral("%1 failed with exit status %2").arg(program).arg(exitStatus);
    if (errorLines.isEmpty())
        return text + QLatin1Char('.');
    // A copy, because a matching line is replaced as a whole, so that the advice to use -F does
    // not reach the user. Other lines keep their text and order.
    QStringList lines = errorLines;
    for (QString &line : lines)
        if (line.contains(QLatin1String("use -F to override")))
            line = QStringLiteral("The chip's signature is not the chosen part's: choose the part the chip is "
                                  "(scrollhex does not override the check).");
    return text + QStringLiteral(":\n") + lines.join(QLatin1Char('\n'));
}

} // namespace programmer
