#pragma once
// Where a scrolling sign goes on when its message changes while it runs, so
// that an edit does not make the picture jump: the loop column at the left
// edge stays put while every character before it is unchanged; when the edit
// lies wholly before it (the gap after the message counts as after every
// character), the edge moves with the text it showed; inside the edited
// characters the column stays. The result is taken modulo the new loop.

#include <string_view>

namespace sign {

// `before` and `after` are shown bytes; columns and rows as for render().
long offsetAfterEdit(std::string_view before, std::string_view after, long offset, int matrixColumns, int rows = 8);

} // namespace sign
