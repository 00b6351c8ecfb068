#pragma once
// What avrdude 7.1 says, read: its progress bars, its error lines, its
// lists of programmers and parts, and a part's entry from its configuration.
// Pure functions over its output; nothing here runs it.

#include "settings.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <optional>
#include <utility>

namespace programmer {

// avrdude's progress on standard error, fed as it comes: "Writing | " or
// "Reading | " opens a bar, each "#" is 2 % of it, " | 100%" closes it.
// A write is one bar of writing and one of reading (the verification); a
// read one bar of reading. percent() is the whole run's share done.
class Progress {
public:
    explicit Progress(Operation operation) : expected_(operation == Operation::Write ? 2 : 1) {}
    // A run of `expectedBars` bars, over one or more avrdude runs fed in turn.
    explicit Progress(int expectedBars) : expected_(std::max(expectedBars, 1)) {}
    void feed(const QByteArray &chunk);
    int percent() const;
    // The bars opened so far.
    int bars() const { return bars_; }

private:
    int expected_;
    QByteArray tail_;    // the last bytes, for a bar's title split over two chunks
    int bars_ = 0;       // bars opened so far
    int hashes_ = 0;     // in the open bar
    bool inBar_ = false;
};

// The lines of avrdude's log that say what failed: each line with "error"
// in it and the indented lines that go on from it, the last `count` of
// them; avrdude's note that a pseudo-terminal has no modem lines is left
// out; the function name -v adds ("avrdude main() error:") is left out. Empty
// when no line says "error".
QStringList errorLines(const QString &log, int count = 4);

// A part's entry, from `avrdude -p PART/St`.
struct PartMemory {
    // A part's memory as avrdude gives it; the page size and modes may be left out.
    PartMemory(QString name = {}, qsizetype size = 0, qsizetype page = 0, QString modes = {})
        : partName(std::move(name)), bytes(size), pageBytes(page), programmingModes(std::move(modes))
    {
    }
    QString partName;   // "ATmega328P"
    qsizetype bytes = 0;  // of the memory asked for
    qsizetype pageBytes = 0;  // its page size; 0 when it has none
    QString programmingModes;  // the part's prog_modes ("PM_SPM | PM_ISP | ...")
};
std::optional<PartMemory> parsePartMemory(const QByteArray &entry, const QString &memory);

// The programmer's firmware version as `avrdude -v` prints it for an STK500
// version 1 programmer or bootloader ("Firmware Version: 4.4"), as major * 256
// + minor; nullopt when the log has none.
std::optional<int> firmwareVersion(const QString &log);

// avrdude's own version from its -v output ("avrdude: Version 7.1"), as
// major * 256 + minor; nullopt when the log has none.
std::optional<int> avrdudeVersion(const QString &log);

// A programmer's entry in avrdude's configuration, from `avrdude -c
// PROGRAMMER/St`: its type ("arduino") and its programming modes ("PM_SPM"
// for a bootloader); empty when avrdude does not know it.
struct ProgrammerEntry {
    QString type;
    QString programmingModes;
};
ProgrammerEntry parseProgrammer(const QByteArray &entry);

// One of avrdude's lists ("-c ?" or "-p ?"): the ids with their descriptions.
struct Choice {
    QString id;
    QString description;
};
QList<Choice> parseChoices(const QByteArray &list);
// "m328p — ATmega328P", or the id alone without a description.
QString choiceText(const Choice &choice);
// The id of a choice's text: its first word.
QString choiceId(const QString &text);

} // namespace programmer
