/*
 * Computes places in the scroll loop from text widths, without keeping state: offsets count from
 * the first character's first column, and the gap starts at the text's width.
 */
#include "position.h"

#include <algorithm>
#include <iterator>

namespace sign {

int rowsOfChoice(int index)
{
    return index >= 0 && index < int(std::size(kRowChoices)) ? kRowChoices[index] : kRowChoices[0];
}

int choiceOfRows(int rows)
{
    const auto *found = std::find(std::begin(kRowChoices), std::end(kRowChoices), rows);
    return found == std::end(kRowChoices) ? -1 : int(found - std::begin(kRowChoices));
}

long steppedOffset(long offset, long columns, long loop)
{
    // C++'s % keeps the dividend's sign, hence the added loop: 2 moved by -5 in a loop of 100
    // gives -3, then 97. `loop` must be positive.
    return ((offset + columns) % loop + loop) % loop;
}

long startOffset(const ShownText &text, int rows)
{
    return text.width(rows);  // the characters alone: the gap follows
}

long offsetAfterRowsChange(const ShownText &text, long offset, int rowsBefore, int rowsAfter)
{
    // The characters alone, without the gap.
    const long before = text.width(rowsBefore);
    const long after = text.width(rowsAfter);
    // Multiplying first keeps the fraction: with widths 40 and 80, column 13 becomes 26, and 45,
    // in the gap, becomes 85.
    return offset < before ? offset * after / std::max(before, 1L) : offset - before + after;
}

long offsetAfterEdit(const ShownText &before, const ShownText &after, long offset, int matrixColumns, int rows)
{
    const QByteArray &a = before.bytes();
    const QByteArray &b = after.bytes();
    const qsizetype shorter = std::min(a.size(), b.size());
    qsizetype prefix = 0;
    while (prefix < shorter && a[prefix] == b[prefix])
        ++prefix;
    qsizetype suffix = 0;
    // Stopping at the prefix counts no byte twice: "aa" edited to "aaa" has prefix 2 and suffix 0.
    while (suffix < shorter - prefix && a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix])
        ++suffix;

    const long editStart = before.startColumn(prefix, rows);
    const long editEnd = before.startColumn(a.size() - suffix, rows);
    long kept = offset;
    if (offset > editStart && offset >= editEnd)
        kept = offset + after.width(rows) - before.width(rows);
    const long loop = after.loopColumns(matrixColumns, rows);
    return ((kept % loop) + loop) % loop;
}

} // namespace sign
