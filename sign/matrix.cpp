#include "matrix.h"

namespace sign {

bool Matrix::lit(int row, int column) const
{
    return dots[std::size_t(row) * std::size_t(columns) + std::size_t(column)] != 0;
}

std::string_view shownBytes(std::string_view dataBytes)
{
    return dataBytes.substr(0, dataBytes.find('1'));
}

long loopColumns(std::string_view shown, int matrixColumns)
{
    return long(shown.size()) * kCharColumns + matrixColumns;
}

Matrix render(std::string_view, int rows, int columns, long)
{
    Matrix m;
    m.rows = rows;
    m.columns = columns;
    m.dots.assign(std::size_t(rows) * std::size_t(columns), 0);
    return m;
}

} // namespace sign
