#include "settings.h"

#include "message/message.h"

namespace programmer {

bool Settings::operator==(const Settings &other) const
{
    return custom == other.custom && programmer == other.programmer && part == other.part && port == other.port
        && baud == other.baud && memory == other.memory && command == other.command;
}

const QStringList &memories()
{
    static const QStringList list{QStringLiteral("eeprom"), QStringLiteral("flash")};
    return list;
}

QStringList avrdudeArguments(const Settings &settings, Operation operation, const QString &hexFile)
{
    QStringList arguments{QStringLiteral("-c"), settings.programmer, QStringLiteral("-p"), settings.part};
    if (!settings.port.isEmpty())
        arguments << QStringLiteral("-P") << settings.port;
    if (!settings.baud.isEmpty())
        arguments << QStringLiteral("-b") << settings.baud;
    // The format given, so that avrdude never guesses it from the file.
    const QChar mode = operation == Operation::Write ? QLatin1Char('w') : QLatin1Char('r');
    arguments << QStringLiteral("-U") << QStringLiteral("%1:%2:%3:i").arg(settings.memory, mode, hexFile);
    return arguments;
}

QString portName(const Settings &settings)
{
    return settings.port.isEmpty() ? QStringLiteral("usb") : settings.port;
}

namespace {

QString range(qsizetype bytes)
{
    const auto address = [](qsizetype a) { return message::hexNumber(qulonglong(a), 4); };
    return QStringLiteral("%1 to %2").arg(address(0), address(std::max<qsizetype>(bytes, 1) - 1));
}

} // namespace

QString writtenText(qsizetype bytes, const QString &partName, const QString &memory)
{
    return QStringLiteral("Written and verified: %1 bytes to the %2's %3 (%4).")
        .arg(bytes)
        .arg(partName, memory, range(bytes));
}

QString readText(qsizetype memoryBytes, const QString &partName, const QString &memory, qsizetype messageBytes)
{
    return QStringLiteral("Read: %1 bytes of the %2's %3; the message is %4 bytes long.")
        .arg(memoryBytes)
        .arg(partName, memory)
        .arg(messageBytes);
}

QString leftOutText(qsizetype bytes)
{
    return QStringLiteral("The sign's memory holds %1 more bytes after the message's end; they were left out.")
        .arg(bytes);
}

QString handedOverText(qsizetype bytes, const QString &program)
{
    return QStringLiteral("Written: %1 bytes (%2) handed to %3, which ended without an error.")
        .arg(bytes)
        .arg(range(bytes), program);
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

QString memoryName(const QString &partName, const QString &memory)
{
    return partName.isEmpty() ? QStringLiteral("the chosen memory") : QStringLiteral("the %1's %2").arg(partName, memory);
}

QString tooBigText(qsizetype neededBytes, const QString &memoryName, qsizetype memoryBytes)
{
    return QStringLiteral("The message needs %1 bytes, but %2 holds %3: nothing was written.")
        .arg(neededBytes)
        .arg(memoryName)
        .arg(memoryBytes);
}

QString cancelledText(Operation operation)
{
    return operation == Operation::Write
             ? QStringLiteral("Stopped before the end: the chip may now hold part of the message.")
             : QStringLiteral("Stopped before the end: nothing was read.");
}

QString failedText(const QString &program, int exitStatus, const QStringList &errorLines)
{
    QString text = QStringLiteral("%1 failed with exit status %2").arg(program).arg(exitStatus);
    if (errorLines.isEmpty())
        return text + QLatin1Char('.');
    return text + QStringLiteral(":\n") + errorLines.join(QLatin1Char('\n'));
}

} // namespace programmer
