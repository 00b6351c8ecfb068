/*
 * Lays text out in an editor that never reaches the screen, with the main window's font and
 * start-up width, to get its rows or its text width.
 */
#include "windowrows.h"

#include "editor/memo.h"

QFont mainWindowFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    return font;
}

QRect mainWindowBounds()
{
    return QRect(192, 107, 696, 480);
}

namespace {

int textWidthOf(const TMemo &memo)
{
    return memo.viewport()->width() - 2 * qRound(memo.document()->documentMargin());
}

// Laid out as shown, without a window on any screen.
void layOut(TMemo &memo, int width)
{
    memo.setAttribute(Qt::WA_DontShowOnScreen);
    memo.setFont(mainWindowFont());
    memo.resize(width, mainWindowBounds().height());
    memo.show();
}

} // namespace

void withWindowRows(const AnsiString &text, int textWidth, const std::function<void(TMemoStrings &rows)> &use,
                    message::CodePage page)
{
    TMemo memo;
    memo.setCodePage(page);
    layOut(memo, mainWindowBounds().width());
    // Frame and margins keep their share, so only the difference is added: with 680 of 696 pixels
    // holding text, asking for 300 gives 696 + 300 - 680 = 316.
    if (textWidth > 0)
        memo.resize(memo.width() + textWidth - textWidthOf(memo), memo.height());
    memo.Lines->SetText(text);
    // The rows belong to this local memo, so `use` must copy what it keeps.
    use(*memo.Lines);
}

int windowTextWidth()
{
    TMemo memo;
    layOut(memo, mainWindowBounds().width());
    return textWidthOf(memo);
}
