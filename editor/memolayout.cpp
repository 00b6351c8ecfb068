#include "memolayout.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextLayout>
#include <QWidget>

#include <climits>
#include <memory>
#include <cmath>
#include <vector>

// Advances of single characters, looked up once each: the editor holds at
// most 256 different ones.
class CharAdvances {
public:
    CharAdvances(const QFont &font, QPaintDevice *device)
        : font_(font), device_(device), metrics_(font, device)
    {
    }

    bool measures(const QFont &font, const QPaintDevice *device) const
    {
        return device == device_ && font == font_;
    }

    qreal of(QChar c)
    {
        const char16_t u = c.unicode();
        // Qt shows a soft hyphen only where a row ends on it.
        if (u == 0xAD)
            return 0;
        if (u >= kCached)
            return metrics_.horizontalAdvance(c);
        float &a = table_[u];
        if (a < 0)
            a = float(metrics_.horizontalAdvance(c));
        return a;
    }

private:
    static constexpr char16_t kCached = 0x2200;  // past every Windows-1252 character
    QFont font_;
    const QPaintDevice *device_;
    QFontMetricsF metrics_;
    std::vector<float> table_ = std::vector<float>(kCached, -1.f);
};

namespace {

// A paragraph is ours when the sum of single advances of one of its words is
// wider than this many rows. The sum misses kerning (DejaVu Sans: from 0.96
// to 1.37 times the word as laid out); a paragraph whose words are all near
// one row wide or less is left to Qt, whose rescans then cost a row or two.
constexpr qreal kSurelyTooLong = 1.25;

// Qt breaks after any space but the no-break space, whatever the Unicode
// rules say about the character that follows.
bool isBreakSpace(QChar c)
{
    return c.isSpace() && c.unicode() != 0xA0;
}

// Where a row may end: every break opportunity of the text, plus the
// position after every break space.
std::vector<int> breakPositions(const QString &text)
{
    std::vector<int> at;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
    int space = 0;
    for (qsizetype p = finder.toNextBoundary(); p != -1; p = finder.toNextBoundary()) {
        for (; space < p; ++space)
            if (isBreakSpace(text.at(space)) && (at.empty() || at.back() != space + 1))
                at.push_back(space + 1);
        if (at.empty() || at.back() < int(p))
            at.push_back(int(p));
    }
    return at;
}

// Width of the text before each position, spaces that hang at a row's end
// left out.
std::vector<qreal> prefixWidths(const QString &text, CharAdvances &advances)
{
    std::vector<qreal> prefix(size_t(text.size()) + 1, 0);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        prefix[size_t(i) + 1] = prefix[size_t(i)] + (isBreakSpace(c) ? 0 : advances.of(c));
    }
    return prefix;
}

bool overlong(const QString &text, CharAdvances &advances, qreal width)
{
    const qreal limit = kSurelyTooLong * width;
    // Runs between spaces bound every word from above: usually enough.
    qreal run = 0;
    bool longRun = false;
    for (const QChar c : text) {
        run = isBreakSpace(c) ? 0 : run + advances.of(c);
        if (run > limit) {
            longRun = true;
            break;
        }
    }
    if (!longRun)
        return false;
    const std::vector<qreal> prefix = prefixWidths(text, advances);
    int start = 0;
    for (const int end : breakPositions(text)) {
        if (prefix[size_t(end)] - prefix[size_t(start)] > limit)
            return true;
        start = end;
    }
    return false;
}

// Lays out all rows of `layout` as QPlainTextEdit does: each row `width` wide
// at x `margin`, rows stacked with their leading. `text` is the layout's: a
// block's layout reads its text from the block and does not tell it.
//
// Qt breaks a row anywhere only when its first word, measured as laid out
// (kerning included), is wider than the row; it finds out by scanning to the
// word's end. A row whose word may be that wide is laid out breaking anywhere
// first, which costs the row alone; if the word runs on past that row, Qt's
// own measure has found it too wide. Otherwise the row is laid out again by
// Qt's rule, at the cost of a word about one row long.
void layRows(QTextLayout &layout, const QString &text, CharAdvances &advances, const QTextOption &option,
             qreal width, qreal margin)
{
    const std::vector<qreal> prefix = prefixWidths(text, advances);
    const std::vector<int> breaks = breakPositions(text);
    const auto sum = [&prefix](int from, int to) { return prefix[size_t(to)] - prefix[size_t(from)]; };

    const bool breaksLongWords = option.wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere;
    QTextOption anywhere = option;
    anywhere.setWrapMode(QTextOption::WrapAnywhere);

    qreal height = 0;
    size_t next = 0;  // the first break after the row's start
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        const int start = line.textStart();
        while (next < breaks.size() && breaks[next] <= start)
            ++next;
        const int wordEnd = next < breaks.size() ? breaks[next] : int(text.size());
        line.setLeadingIncluded(true);
        bool broken = false;
        // The sum of single advances misses kerning either way, so it only
        // picks the rows worth trying.
        if (breaksLongWords && sum(start, wordEnd) > width) {
            // Qt reads the wrap mode afresh for every row it lays out.
            layout.setTextOption(anywhere);
            line.setLineWidth(width);
            layout.setTextOption(option);
            const int end = start + line.textLength();
            // A row's worth of letters more: no kerning or overhang of the
            // last letter could make the word fit after all.
            broken = end < wordEnd && sum(end, wordEnd) >= width;
        }
        if (!broken)
            line.setLineWidth(width);
        line.setPosition(QPointF(margin, height));
        height += line.height();
        if (line.leading() < 0)
            height += std::ceil(line.leading());
    }
    layout.endLayout();
}

} // namespace

namespace memolayout {

bool hasOverlongWord(const QString &text, const QFont &font, qreal width, QPaintDevice *device)
{
    CharAdvances advances(font, device);
    return overlong(text, advances, width);
}

} // namespace memolayout

MemoLayout::~MemoLayout() = default;

MemoLayout::MemoLayout(QTextDocument *document)
    : QPlainTextDocumentLayout(document)
    , blockCount_(document->blockCount())
{
}

CharAdvances &MemoLayout::advances() const
{
    const QFont font = document()->defaultFont();
    if (!advances_ || !advances_->measures(font, paintDevice()))
        advances_ = std::make_unique<CharAdvances>(font, paintDevice());
    return *advances_;
}

qreal MemoLayout::viewWidth() const
{
    // Qt keeps the layout's width (private to it) that of the view it paints on.
    const auto *view = dynamic_cast<const QWidget *>(paintDevice());
    return view ? view->width() : 0;
}

qreal MemoLayout::rowWidth(const QTextBlock &block) const
{
    const QTextDocument *doc = document();
    const QTextOption option = doc->defaultTextOption();
    // Whole pixels, as Qt's layoutBlock() takes them.
    int extra = 0;
    if (option.flags() & QTextOption::AddSpaceForLineAndParagraphSeparators)
        extra = QFontMetrics(block.charFormat().font()).horizontalAdvance(QChar(0x21B5));
    qreal width = viewWidth();
    if (width <= 0)
        width = qreal(INT_MAX);
    return width - 2 * doc->documentMargin() - extra;
}

bool MemoLayout::ownsBlock(const QTextBlock &block) const
{
    const QTextDocument *doc = document();
    if (viewWidth() <= 0 || doc->defaultTextOption().wrapMode() != QTextOption::WrapAtWordBoundaryOrAnywhere)
        return false;
    return overlong(block.text(), advances(), rowWidth(block));
}

void MemoLayout::layOut(const QTextBlock &block)
{
    QTextDocument *doc = document();
    QTextLayout *layout = block.layout();
    layRows(*layout, block.text(), advances(), doc->defaultTextOption(), rowWidth(block), doc->documentMargin());
    ++paragraphsLaidOut_;
    const int before = doc->lineCount();
    QTextBlock(block).setLineCount(block.isVisible() ? layout->lineCount() : 0);
    if (doc->lineCount() != before)
        Q_EMIT documentSizeChanged(documentSize());
}

QStringList MemoLayout::rowsOf(const QString &text, const QTextBlock &like) const
{
    const QTextDocument *doc = document();
    QTextLayout scratch(text, doc->defaultFont(), paintDevice());
    layRows(scratch, text, advances(), doc->defaultTextOption(), rowWidth(like), doc->documentMargin());
    QStringList rows;
    for (int i = 0; i < scratch.lineCount(); ++i)
        rows << text.mid(scratch.lineAt(i).textStart(), scratch.lineAt(i).textLength());
    return rows;
}

QRectF MemoLayout::blockBoundingRect(const QTextBlock &block) const
{
    if (block.isValid() && block.layout()->lineCount() == 0 && ownsBlock(block))
        const_cast<MemoLayout *>(this)->layOut(block);
    return QPlainTextDocumentLayout::blockBoundingRect(block);
}

void MemoLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
    QTextDocument *doc = document();
    const QTextBlock first = doc->findBlock(from);
    const QTextBlock last = doc->findBlock(qMax(0, from + charsRemoved + charsAdded - 1));
    int steerFrom = from;
    int steerRemoved = charsRemoved;
    int steerAdded = charsAdded;
    // A change inside one paragraph Qt lays out at once, its own way. For a
    // paragraph of ours, the range is widened past it so that Qt only clears
    // the rows; they are laid out here when they are next asked for. Every
    // other change only clears rows, which are laid out when asked for too.
    if (first == last && doc->blockCount() == blockCount_ && first.isValid() && ownsBlock(first)) {
        if (first.next().isValid()) {
            steerAdded = first.next().position() + 1 - from - charsRemoved;
        } else if (first.previous().isValid()) {
            steerFrom = first.previous().position();
            steerRemoved += from - steerFrom;
        } else {
            steerAdded = doc->characterCount() + 1 - from - charsRemoved;
        }
    }
    QPlainTextDocumentLayout::documentChanged(steerFrom, steerRemoved, steerAdded);
    blockCount_ = doc->blockCount();
}
