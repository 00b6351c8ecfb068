#pragma once
// Where in its loop the preview's sign stands (loop columns as in layout.h:
// the characters, then a gap as wide as the matrix), and how that place moves
// when the sign is started, stepped, edited or drawn with another number of
// rows. Each text in its own font.

#include "layout.h"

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
long startOffset(const ShownText &text, int rows);

// The same place of the message at the left edge after the rows change from
// `rowsBefore` to `rowsAfter` (a font of up to 8 dots draws characters twice
// as wide on 16 rows): a column inside the characters keeps its place in its
// character, one in the gap keeps its distance from the gap's start.
long offsetAfterRowsChange(const ShownText &text, long offset, int rowsBefore, int rowsAfter);

// Where a scrolling sign goes on when its message (or font) changes while it
// runs, so that an edit does not make the picture jump: the loop column at
// the left edge stays put while every character before it is unchanged; when
// the edit lies wholly before it (the gap after the message counts as after
// every character), the edge moves with the text it showed; inside the edited
// characters the column stays. The result is taken modulo the new loop.
long offsetAfterEdit(const ShownText &before, const ShownText &after, long offset, int matrixColumns, int rows);

} // namespace sign
