#pragma once
// The shown bytes laid out in a font (font.h), and the sign's frames in that
// font; position.h moves the frame along the loop.
//
//   const sign::ShownText text(shownBytes, signFont);      // when the message or the font changes
//   const long loop = text.loopColumns(columns, rows);     // the loop, for stepping
//   sign::Matrix frame = sign::render(text, rows, columns, offset);      // every frame
//   offset = sign::offsetAfterEdit(oldText, text, offset, columns, rows); // after an edit (position.h)
//
// The sign reads the data bytes up to the first "1" (message::shownBytes).
// Every character is its glyph's width in dots and one blank column; the
// loop is the characters, then a blank gap as wide as the matrix, and then
// the sign starts again. A frame is the matrix with loop column `offset` at
// its left edge; scrolling right to left adds one per step. A font of up to
// 8 dots shows at the top of 8 rows, or on 16 rows with every dot 2x2 LEDs
// (so a character is twice as wide there, and one step still moves one LED
// column); a font of 9 to 16 dots shows at the top of 16 rows one LED a dot,
// and on 8 rows only its top 8 dot rows (Font::fitsRows tells). Loop columns
// are LED columns.

#include "font/font.h"
#include "matrix.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

namespace sign {

// LEDs a dot is wide and tall: 2 for a font of up to 8 dots on 16 rows, else 1.
int dotSize(int fontHeight, int rows);

class ShownText {
public:
    // No characters, in the built-in font.
    ShownText();
    // `shown`, the bytes the sign reads (shownBytes()), in `font`. Shares the
    // array's data. Costs O(size) for a proportional font, nothing for a fixed one.
    explicit ShownText(const QByteArray &shown, const font::SignFont &font = font::SignFont());

    const QByteArray &bytes() const { return bytes_; }
    const font::SignFont &font() const { return font_; }
    qsizetype size() const { return bytes_.size(); }

    // The loop column where character `index` (0..size()) starts; size()
    // gives the characters' width, their blank columns included.
    long startColumn(qsizetype index, int rows) const;
    long width(int rows) const { return startColumn(size(), rows); }
    long loopColumns(int matrixColumns, int rows) const { return width(rows) + matrixColumns; }
    // The character that loop column `column` (0 <= column < width(rows)) is in:
    // a binary search, so a frame's cost does not grow with the message.
    qsizetype characterAt(long column, int rows) const;

private:
    QByteArray bytes_;
    font::SignFont font_;
    long advance_ = 0;                  // dot columns of every character when all are alike
    std::vector<std::uint32_t> starts_; // otherwise each character's first dot column, then the end
};

// The dots visible with loop column `offset` (taken modulo the loop, negative
// too) at the left edge; rows 8 or 16, columns kMinColumns..kMaxColumns. A
// byte without a glyph draws the font's missing glyph. O(columns * rows),
// whatever the message's length.
Matrix render(const ShownText &text, int rows, int columns, long offset);

} // namespace sign
