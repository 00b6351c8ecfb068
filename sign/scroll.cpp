#include "scroll.h"

#include "matrix.h"

#include <algorithm>

namespace sign {

long offsetAfterEdit(std::string_view before, std::string_view after, long offset, int matrixColumns)
{
    const std::size_t shorter = std::min(before.size(), after.size());
    std::size_t prefix = 0;
    while (prefix < shorter && before[prefix] == after[prefix])
        ++prefix;
    std::size_t suffix = 0;
    while (suffix < shorter - prefix && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;

    const long editStart = long(prefix) * kCharColumns;
    const long editEnd = long(before.size() - suffix) * kCharColumns;  // in `before`
    long kept = offset;
    if (offset > editStart && offset >= editEnd)
        kept = offset + (long(after.size()) - long(before.size())) * kCharColumns;
    const long loop = loopColumns(after, matrixColumns);
    return ((kept % loop) + loop) % loop;
}

} // namespace sign
