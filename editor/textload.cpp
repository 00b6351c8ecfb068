/*
 * Both functions do nothing for an equal text; otherwise they end at the top, and replaceText
 * falls back on loadText when replaceAll returns false.
 */
#include "textload.h"

#include "editor/memo.h"

#include <QScrollBar>

void loadText(TMemo &memo, const AnsiString &text)
{
    if (memo.Lines->HasText(text))
        return;
    // Painting stays off until caret and scroll bar are set, so no state in between is drawn.
    memo.setUpdatesEnabled(false);
    memo.Lines->SetText(text);
    memo.moveCursor(QTextCursor::Start);
    memo.verticalScrollBar()->setValue(0);
    memo.setUpdatesEnabled(true);
}

void replaceText(TMemo &memo, const AnsiString &text)
{
    if (memo.Lines->HasText(text))
        return;
    if (!memo.replaceAll(text))
        return loadText(memo, text);
    memo.moveCursor(QTextCursor::Start);
    memo.verticalScrollBar()->setValue(0);
}
