#pragma once
// What the sign is programmed with: avrdude with its programmer, part, port,
// baud rate and memory, or another programmer's command line. Pure data and
// the arguments and texts that follow from it; nothing here runs a program.
//
//   const QStringList arguments = programmer::avrdudeArguments(settings, programmer::Operation::Write, hexFile);

#include <QString>
#include <QStringList>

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

// What the messages call the port: the chosen one, or "usb" for avrdude's
// default.
QString portName(const Settings &settings);

// The texts of a run.
// "Written and verified: N bytes to the ATmega328P's eeprom (0000 to 01FF)."
QString writtenText(qsizetype bytes, const QString &partName, const QString &memory);
// "Read: N bytes of the ATmega328P's eeprom; the message is M bytes long."
QString readText(qsizetype memoryBytes, const QString &partName, const QString &memory, qsizetype messageBytes);
// "The sign's memory holds N more bytes after the message's end; they were left out."
QString leftOutText(qsizetype bytes);
// "Written: N bytes (0000 to 01FF) handed to PROGRAM, which ended without an error."
QString handedOverText(qsizetype bytes, const QString &program);
QString notInstalledText();
// "Your user may not use PORT: add it to the group GROUP (the port's group) and log in again."
QString portPermissionText(const QString &port, const QString &group);
// "the ATmega328P's eeprom", or "the chosen memory" without a part's name.
QString memoryName(const QString &partName, const QString &memory);
// "The message needs N bytes, but the ATmega328P's eeprom holds M: nothing was written."
QString tooBigText(qsizetype neededBytes, const QString &memoryName, qsizetype memoryBytes);
QString cancelledText(Operation operation);
// "avrdude failed with exit status S:" and its last error lines.
QString failedText(const QString &program, int exitStatus, const QStringList &errorLines);

} // namespace programmer
