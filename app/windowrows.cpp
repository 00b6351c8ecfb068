#include "windowrows.h"

#include "editor/memo.h"

QFont MainWindowFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    return font;
}

QRect MainWindowBounds()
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
    memo.setFont(MainWindowFont());
    memo.resize(width, MainWindowBounds().height());
    memo.show();
}

} // namespace

void WithWindowRows(const AnsiString &text, int textWidth, const std::function<void(TMemoStrings &rows)> &use)
{
    TMemo memo;
    layOut(memo, MainWindowBounds().width());
    if (textWidth > 0)
        memo.resize(memo.width() + textWidth - textWidthOf(memo), memo.height());
    memo.Lines->SetText(text);
    use(*memo.Lines);
}

int WindowTextWidth()
{
    TMemo memo;
    layOut(memo, MainWindowBounds().width());
    return textWidthOf(memo);
}
