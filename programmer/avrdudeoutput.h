#pragma once
// What avrdude 7.1 says, read: its progress bars, its error lines, its
// lists of programmers and parts, and a part's entry from its configuration.
// Pure functions over its output; nothing here runs it.

#include "settings.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace programmer {

// avrdude's progress on standard error, fed as it comes: "Writing | " or
// "Reading | " opens a bar, each "#" is 2 % of it, " | 100%" closes it.
// A write is one bar of writing and one of reading (the verification); a
// read one bar of reading. percent() is the whole run's share done.
class Progress {
public:
    explicit Progress(Operation operation) : m_operation(operation) {}
    void feed(const QByteArray &chunk);
    int percent() const;

private:
    Operation m_operation;
    QByteArray m_tail;    // the last bytes, for a bar's title split over two chunks
    int m_bars = 0;       // bars opened so far
    int m_hashes = 0;     // in the open bar
    bool m_inBar = false;
};

// The lines of avrdude's log that say what failed: each line with "error"
// in it and the indented lines that go on from it, the last `count` of
// them; avrdude's note that a pseudo-terminal has no modem lines is left
// out. Empty when no line says "error".
QStringList errorLines(const QString &log, int count = 4);

// A part's entry, from `avrdude -p PART/St`.
struct PartMemory {
    QString partName;   // "ATmega328P"
    qsizetype bytes = 0;  // of the memory asked for
};
std::optional<PartMemory> parsePartMemory(const QByteArray &entry, const QString &memory);

// One of avrdude's lists ("-c ?" or "-p ?"): the ids with their descriptions.
struct Choice {
    QString id;
    QString description;
};
QList<Choice> parseChoices(const QByteArray &list);

} // namespace programmer
