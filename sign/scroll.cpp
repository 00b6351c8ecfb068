#include "scroll.h"

#include "matrix.h"

#include <algorithm>

namespace sign {

long offsetAfterEdit(std::string_view before, std::string_view after, long offset, int matrixColumns, int rows)
{
    const std::size_t shorter = std::min(before.size(), after.size());
    std::size_t prefix = 0;
    while (prefix < shorter && before[prefix] == after[prefix])
        ++prefix;
    std::size_t suffix = 0;
    while (suffix < shorter - prefix && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;

    // Loop columns of characters: a loop without its gap.
    const auto width = [rows](std::string_view text) { return loopColumns(text, 0, rows); };
    const long editStart = width(before.substr(0, prefix));
    const long editEnd = width(before.substr(0, before.size() - suffix));
    long kept = offset;
    if (offset > editStart && offset >= editEnd)
        kept = offset + width(after) - width(before);
    const long loop = loopColumns(after, matrixColumns, rows);
    return ((kept % loop) + loop) % loop;
}

} // namespace sign
