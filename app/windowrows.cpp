#include "windowrows.h"

#include "app/Unit1.h"

namespace {

int textWidthOf(const TMemo &memo)
{
    return memo.viewport()->width() - 2 * qRound(memo.document()->documentMargin());
}

// Laid out as shown, without a window on any screen.
void layOut(TMemo &memo, int width)
{
    memo.setAttribute(Qt::WA_DontShowOnScreen);
    memo.setFont(TForm1::InitialFont());
    memo.resize(width, TForm1::InitialBounds().height());
    memo.show();
}

} // namespace

void WithWindowRows(const AnsiString &text, int textWidth, const std::function<void(TStrings &rows)> &use)
{
    TMemo memo;
    layOut(memo, TForm1::InitialBounds().width());
    if (textWidth > 0)
        memo.resize(memo.width() + textWidth - textWidthOf(memo), memo.height());
    memo.Lines->SetText(text);
    use(*memo.Lines);
}

int WindowTextWidth()
{
    TMemo memo;
    layOut(memo, TForm1::InitialBounds().width());
    return textWidthOf(memo);
}
