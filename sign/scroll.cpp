#include "scroll.h"

#include "layout.h"

namespace sign {

long offsetAfterEdit(std::string_view before, std::string_view after, long offset, int matrixColumns, int rows)
{
    // In the built-in font, which is fixed: the texts cost nothing to lay out.
    const auto builtIn = [](std::string_view shown) {
        return ShownText(QByteArray::fromRawData(shown.data(), qsizetype(shown.size())));
    };
    return offsetAfterEdit(builtIn(before), builtIn(after), offset, matrixColumns, rows);
}

} // namespace sign
