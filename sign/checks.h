#pragma once
// What the user is told about a message before it goes on a chip: the memory
// gauge and the message checks, as texts.

#include "font.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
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

// Lines that run together listed one by one; the rest are counted.
constexpr int kListedJoins = 10;

// The message checks, one text each, in this order: an early "1", lines that run
// together (at most kListedJoins, then "and K more"), characters without a glyph,
// too big for the memory; empty when all is well. One pass over the text.
// `text` is the editor's text with its hard line breaks as CR LF (TStrings::Text());
// the data bytes are that text without the CR LFs, and byte numbers count them from 0.
//
// Lines run together where a hard break has a line that ends in a character
// other than space before it and one that starts with such a character after
// it; a word is a run of characters other than space, so X is what follows
// the last space of line L and Y what comes before the first space of L+1.
// An empty line never runs together with anything, so neither does the empty
// last line after a final line break. Joins and glyphs are checked only in what
// the sign shows, the bytes before the first "1": nothing after it reaches the
// sign, and the "1" check already says so. A byte has a glyph when `font` has
// one for it.
QStringList messageChecks(const QByteArray &text, qsizetype memoryBytes, const SignFont &font = SignFont());

// The check of the font against the sign's `rows`: "The font is N dots tall,
// but the sign has 8 rows: only its top 8 rows show."; nullopt when every dot
// row shows.
std::optional<QString> fontCheck(const SignFont &font, int rows);

} // namespace sign
