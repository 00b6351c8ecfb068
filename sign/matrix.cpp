#include "matrix.h"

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

int dotSize(int rows)
{
    assert(rows == 8 || rows == 16);
    return rows / 8;
}

} // namespace

bool Matrix::lit(int row, int column) const
{
    assert(row >= 0 && row < rows && column >= 0 && column < columns);
    return dots[std::size_t(row) * std::size_t(columns) + std::size_t(column)] != 0;
}

std::string_view shownBytes(std::string_view dataBytes)
{
    return dataBytes.substr(0, dataBytes.find('1'));
}

long loopColumns(std::string_view shown, int matrixColumns, int rows)
{
    return long(shown.size()) * kCharColumns * dotSize(rows) + matrixColumns;
}

Matrix render(std::string_view shown, int rows, int columns, long offset)
{
    assert(columns >= 32 && columns <= 256);
    const int dot = dotSize(rows);
    const long charWidth = long(kCharColumns) * dot;
    const long messageWidth = long(shown.size()) * charWidth;
    const long loop = loopColumns(shown, columns, rows);

    Matrix m;
    m.rows = rows;
    m.columns = columns;
    m.dots.assign(std::size_t(rows) * std::size_t(columns), 0);

    // Only the visible columns are looked at: each finds its character by
    // division, so a frame costs the same for any length of message.
    long column = offset % loop;
    if (column < 0)
        column += loop;
    for (int x = 0; x < columns; ++x, ++column) {
        if (column == loop)
            column = 0;
        if (column >= messageWidth)
            continue; // the blank gap
        const int dotColumn = int(column % charWidth) / dot;
        if (dotColumn >= kGlyphWidth)
            continue; // the blank column between characters
        const char *const *rowsOfGlyph = glyph(static_cast<unsigned char>(shown[std::size_t(column / charWidth)]));
        if (!rowsOfGlyph)
            rowsOfGlyph = kBox;
        for (int dotRow = 0; dotRow < kGlyphHeight; ++dotRow) {
            if (rowsOfGlyph[dotRow][dotColumn] != '#')
                continue;
            for (int r = dotRow * dot; r < (dotRow + 1) * dot; ++r)
                m.dots[std::size_t(r) * std::size_t(columns) + std::size_t(x)] = 1;
        }
    }
    return m;
}

} // namespace sign
