#pragma once
// The main window's editor without the window: the same font and, unless
// told otherwise, the same width as the window at its start-up bounds, so the
// rows are the ones the window shows. Needs a QApplication; nothing is shown.

#include "editor/memostrings.h"
#include "message/codepage.h"

#include <QFont>
#include <QRect>

#include <functional>

// The main window's font and its outer bounds at start-up; its editor fills its width.
QFont mainWindowFont();
QRect mainWindowBounds();

// Hands `use` the rows of `text` as the main window's editor lays it out;
// with a `textWidth` above 0, rows wrap at that many pixels of text instead.
// The bytes are shown, and so laid out, in `page`.
void withWindowRows(const AnsiString &text, int textWidth, const std::function<void(TMemoStrings &rows)> &use,
                    message::CodePage page = message::kDefaultCodePage);

// Pixels of text in a row of the main window's editor.
int windowTextWidth();
