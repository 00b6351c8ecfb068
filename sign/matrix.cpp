#include "matrix.h"

#include <algorithm>
#include <array>
#include <cassert>

namespace sign {

namespace {

// Drawn for a code the font has no glyph for.
const char *const kBox[kGlyphHeight] = {
    "#####",
    "#...#",
    "#...#",
    "#...#",
    "#...#",
    "#...#",
    "#####",
};

// Each code's glyph as dot columns, then the blank column after it: bit r
// of an entry is dot row r. A code without a glyph gets the box.
using ColumnDots = std::array<std::array<std::uint8_t, kCharColumns>, 256>;

ColumnDots makeColumnDots()
{
    ColumnDots columnDots{};
    for (int code = 0; code < 256; ++code) {
        const char *const *rows = glyph(static_cast<unsigned char>(code));
        if (!rows)
            rows = kBox;
        for (int row = 0; row < kGlyphHeight; ++row)
            for (int column = 0; column < kGlyphWidth; ++column)
                if (rows[row][column] == '#')
                    columnDots[code][column] |= std::uint8_t(1u << row);
    }
    return columnDots;
}

const ColumnDots &columnDots()
{
    static const ColumnDots table = makeColumnDots();
    return table;
}

int dotSize(int rows)
{
    assert(rows == 8 || rows == 16);
    return rows > 8 ? 2 : 1;
}

} // namespace

bool Matrix::lit(int row, int column) const
{
    assert(row >= 0 && row < rows && column >= 0 && column < columns);
    return dots[std::size_t(row) * std::size_t(columns) + std::size_t(column)] != 0;
}

long loopColumns(std::string_view shown, int matrixColumns, int rows)
{
    return long(shown.size()) * kCharColumns * dotSize(rows) + matrixColumns;
}

Matrix render(std::string_view shown, int rows, int columns, long offset)
{
    assert(columns >= kMinColumns && columns <= kMaxColumns);
    columns = std::clamp(columns, kMinColumns, kMaxColumns);
    const int dot = dotSize(rows);
    const int shift = dot - 1; // an LED row or column >> shift is its dot row or column
    const long charWidth = long(kCharColumns) * dot;
    const long messageWidth = long(shown.size()) * charWidth;
    const long loop = loopColumns(shown, columns, rows);
    const ColumnDots &font = columnDots();

    // Only the visible columns are looked at, and each the same way whether
    // it shows a character or the gap: a frame costs the same for a message
    // of ten bytes or of 64 KiB.
    long column = offset % loop;
    if (column < 0)
        column += loop;
    long character = column / charWidth;
    long inCharacter = column % charWidth;
    static const unsigned char blank = ' ';
    std::uint8_t visible[kMaxColumns];
    for (int x = 0; x < columns; ++x) {
        const unsigned char *code =
            column < messageWidth ? reinterpret_cast<const unsigned char *>(shown.data()) + character : &blank;
        visible[x] = font[*code][inCharacter >> shift];
        if (++column == loop) {
            column = character = inCharacter = 0;
        } else if (++inCharacter == charWidth) {
            inCharacter = 0;
            ++character;
        }
    }

    Matrix m;
    m.rows = 8 * dot;
    m.columns = columns;
    m.dots.resize(std::size_t(m.rows) * std::size_t(columns));
    std::uint8_t *out = m.dots.data();
    for (int r = 0; r < m.rows; ++r) {
        const int bit = r >> shift; // 7 and up: below the glyphs, always dark
        for (int x = 0; x < columns; ++x)
            *out++ = (visible[x] >> bit) & 1;
    }
    return m;
}

} // namespace sign
