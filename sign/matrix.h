#pragma once
// What the sign shows: the bytes it reads, and the dots of one frame.
//
// The sign reads the data bytes up to the first "1", draws each as a glyph
// with one blank column after it, then a blank as wide as the matrix, and
// starts again: that is one loop. A frame is the matrix with loop column
// `offset` at its left edge; scrolling right to left adds one per step.
//
// Columns are the matrix's own LED columns. On 8 rows a glyph's dot is one
// LED, so a character is kCharColumns wide; on 16 rows every dot is 2x2 LEDs
// and a character is twice as wide, so one step still moves one LED column.
// The glyph sits at the top: dot rows 0..6 on LED rows 0..6 (row 7 dark), or
// 0..13 on 16 rows (14 and 15 dark), so a frame reads like the font table.

#include "glyphs.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace sign {

constexpr int kCharColumns = kGlyphWidth + 1; // one blank column between characters
constexpr int kMinColumns = 32;
constexpr int kMaxColumns = 256;

struct Matrix {
    int rows = 0, columns = 0;
    std::vector<std::uint8_t> dots; // row-major, 1 = lit
    bool lit(int row, int column) const;
};

// Columns of one loop: every character's columns, then a blank gap as wide as the matrix.
// On 16 rows pass rows = 16: a character is then 2 * kCharColumns wide.
long loopColumns(std::string_view shown, int matrixColumns, int rows = 8);

// The dots visible with loop column `offset` (taken modulo loopColumns) at the left edge;
// rows is 8 or 16 (16 shows every dot as 2x2), columns 32..256 (other values are taken
// as the nearest of these). A code without a glyph draws the font's missing glyph, a
// framed checker. In the built-in font; layout.h draws in any font. Any offset
// will do, a negative one too: a step back from 0 shows the end of the loop.
// The cost does not depend on shown.size().
Matrix render(std::string_view shown, int rows, int columns, long offset);

} // namespace sign
