#pragma once
// What the user is told about a message before it goes on a chip: the memory
// gauge and the message checks, as texts.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace sign {

// Memory sizes of the Options menu, in bytes, smallest first, with their captions
// ("256 B (24C02)", ..., "64 KiB (27512)"); the default is the last.
struct MemorySize {
    qsizetype bytes;
    const char *caption;
};
const std::vector<MemorySize> &memorySizes();

// "N / M bytes"
QString gaugeText(qsizetype neededBytes, qsizetype memoryBytes);
bool overMemory(qsizetype neededBytes, qsizetype memoryBytes);

// "The message needs N bytes, but the chosen memory holds M. Save anyway?"
QString saveQuestion(qsizetype neededBytes, qsizetype memoryBytes);

// The message checks, one text each, in this order: an early "1", lines that run
// together, characters without a glyph, too big for the memory; empty when all is well.
// `text` is the editor's text with its hard line breaks as CR LF (TStrings::Text()).
QStringList messageChecks(const QByteArray &text, qsizetype memoryBytes);

} // namespace sign
