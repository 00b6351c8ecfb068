#pragma once
// What the user is told about a message before it goes on a chip: the memory
// gauge and the message checks, as texts.

#include "font/font.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace sign {

// Lines that run together listed one by one; the rest are counted.
constexpr int kListedJoins = 10;

// Where a check leads in the editor's text.
struct CheckPlace {
    enum Kind {
        Byte,     // data byte `index`, counted from 0; the data size means the end marker's place
        LineEnd,  // the end of hard line `index`, counted from 1
        ConvertFromUtf8,  // no place: the whole text, converted from UTF-8 into the font's code page
    };
    Kind kind;
    qsizetype index;
    bool operator==(const CheckPlace &other) const { return kind == other.kind && index == other.index; }
};

struct MessageCheck {
    QString text;
    CheckPlace place;
    bool operator==(const MessageCheck &other) const { return text == other.text && place == other.place; }
};

// The message checks, in this order: UTF-8 text shown in the code page
// (conversion.h, message::utf8Hint; its place ConvertFromUtf8), too big for the memory
// (its place the first byte that must go for the message and its end marker
// to fit: byte 256 of a longer text in 256 bytes), an early "1", lines that run
// together (at most kListedJoins, then "... and K more"), characters without
// a glyph (the first one's place); empty when all is well. One pass over the
// text. `text` is the editor's text with its hard line breaks as CR LF
// (TStrings::Text()); the data bytes are that text without the CR LFs. A
// text names byte B counted from 1 and its address AAAA (B - 1, four upper-
// case hex digits), as a programmer's tools show them.
//
// Lines run together where a hard line L that ends in a character other
// than space is followed, after any empty lines, by a line M that starts with
// such a character: the sign shows the two without a space. X is what follows
// the last space of line L and Y what comes before the first space of M. Joins
// and glyphs are checked only in what the sign shows, the bytes before the
// first "1": nothing after it reaches the sign, and the "1" check already
// says so. A byte has a glyph when `font` has one for it.
std::vector<MessageCheck> messageChecks(const QByteArray &text, qsizetype memoryBytes,
                                        const font::SignFont &font = font::SignFont());

// The checks' texts, in order.
QStringList checkTexts(const std::vector<MessageCheck> &checks);

// The check of the font against the sign's `rows`: "The font is N dots tall,
// but the sign has 8 rows: only its top 8 rows show." (with a first row F
// past 1: "only its rows F to L show."); nullopt when every drawn row shows.
std::optional<QString> fontCheck(const font::SignFont &font, int rows);

// The font rows, counted from 1 at the font's top, that the sign shows:
// from font.firstRow() on, as many as it has rows.
struct FontRows {
    int first;
    int last;
    bool operator==(const FontRows &other) const { return first == other.first && last == other.last; }
    bool operator!=(const FontRows &other) const { return !(*this == other); }
};
FontRows shownRows(const font::SignFont &font, int rows);

// The check of the message's lit dots against the rows the sign shows: "The
// message's glyphs use font rows R1 to R2, but the sign shows rows F to L:
// set First row to R1.", and R1, the first row that mends it. `shown` is the
// bytes the sign reads. Nullopt when every lit dot shows, or when First row
// is R1 already (the letters are taller than the sign: fontCheck says so).
struct RowsCheck {
    QString text;
    int firstRow;
    int fontSize = 0;  // the size to read the font at first; 0: the size stays
    bool operator==(const RowsCheck &other) const
    {
        return text == other.text && firstRow == other.firstRow && fontSize == other.fontSize;
    }
    bool operator!=(const RowsCheck &other) const { return !(*this == other); }
};
std::optional<RowsCheck> rowsCheck(const QByteArray &shown, const font::SignFont &font, int rows);

// The font rows that the glyphs of `shown` light; nullopt when none is lit.
std::optional<FontRows> litRows(const QByteArray &shown, const font::SignFont &font);

// A size of the font and a First row at which the message's lit rows all show.
struct SizeFit {
    int pixelSize;
    int firstRow;
};

// The check of letters cut off when no First row shows all the message's lit
// rows (its letters are taller than the sign): "The letters E and F lose
// their font rows 11 to 12: the sign shows rows 3 to 10. At size 12 from
// First row 2 they fit.", its fix `fit` (found by the model, which can read
// the font at other sizes); without one, "No size of this font fits them: a
// smaller font does." and nothing to apply. Nullopt when every lit row shows
// or a First row alone would show them (rowsCheck says so).
std::optional<RowsCheck> cutLettersCheck(const QByteArray &shown, const font::SignFont &font, int rows,
                                         std::optional<SizeFit> fit);

} // namespace sign
