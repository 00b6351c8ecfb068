#include "position.h"

#include "layout.h"
#include "matrix.h"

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
    return ((offset + columns) % loop + loop) % loop;
}

long startOffset(std::string_view shown, int rows)
{
    return loopColumns(shown, 0, rows);  // the characters alone: the gap follows
}

long offsetAfterRowsChange(std::string_view shown, long offset, int rowsBefore, int rowsAfter)
{
    return offsetAfterRowsChange(ShownText(QByteArray(shown.data(), qsizetype(shown.size()))), offset, rowsBefore,
                                 rowsAfter);
}

} // namespace sign
