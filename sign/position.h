#pragma once
// Where in its loop the preview's sign stands, and how that place moves when
// the sign is started, stepped or drawn with another number of rows. Loop
// columns as in matrix.h: every character's columns, then a gap as wide as
// the matrix.

#include <string_view>

namespace sign {

// The preview's row choices, in the order it offers them.
constexpr int kRowChoices[] = {8, 16};
// The rows of choice `index`; an index out of range is the first choice.
int rowsOfChoice(int index);
// The index of `rows` among the choices; -1 when it is none of them.
int choiceOfRows(int rows);

// `offset` moved by `columns` (negative: back), taken into [0, loop).
long steppedOffset(long offset, long columns, long loop);

// Where a sign starts, as scrolling signs do: the left edge at the gap's
// first column, so the whole matrix is dark, and the next step brings the
// first character's first column in at the right edge.
long startOffset(std::string_view shown, int rows);

// The same place of the message at the left edge after the rows change from
// `rowsBefore` to `rowsAfter` (16 rows draw characters twice as wide): a
// column inside the characters keeps its place in its character, one in the
// gap keeps its distance from the gap's start.
long offsetAfterRowsChange(std::string_view shown, long offset, int rowsBefore, int rowsAfter);

} // namespace sign
