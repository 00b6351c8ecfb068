/*
 * Looks up one dot in a frame stored row by row, its position checked by assert.
 */
#include "matrix.h"

#include <cassert>

namespace sign {

bool Matrix::lit(int row, int column) const
{
    assert(row >= 0 && row < rows && column >= 0 && column < columns);
    return dots[std::size_t(row) * std::size_t(columns) + std::size_t(column)] != 0;
}

} // namespace sign
