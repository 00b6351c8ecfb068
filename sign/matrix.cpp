#include "matrix.h"

#include "layout.h"

#include <cassert>

namespace sign {

namespace {

// The bytes as a ShownText in the built-in font, without copying them: the
// font is fixed, so nothing is laid out and the old calls cost what they did.
ShownText builtIn(std::string_view shown)
{
    return ShownText(QByteArray::fromRawData(shown.data(), qsizetype(shown.size())));
}

} // namespace

bool Matrix::lit(int row, int column) const
{
    assert(row >= 0 && row < rows && column >= 0 && column < columns);
    return dots[std::size_t(row) * std::size_t(columns) + std::size_t(column)] != 0;
}

long loopColumns(std::string_view shown, int matrixColumns, int rows)
{
    return builtIn(shown).loopColumns(matrixColumns, rows);
}

Matrix render(std::string_view shown, int rows, int columns, long offset)
{
    return render(builtIn(shown), rows, columns, offset);
}

} // namespace sign
