#pragma once
// The editor's rows, laid out in time linear in the length of a paragraph.
//
// What of Qt this relies on, checked on Qt 6.4.2. Each has a test in
// tests/tst_memolayout.cpp that fails when a Qt upgrade changes it; the rows
// themselves are compared with a stock QPlainTextEdit's, place and width too.
//
// 1. QPlainTextDocumentLayout::documentChanged() lays a paragraph out at once,
//    by Qt's own rule, when a change stays inside it, but only clears the rows
//    of a change reported over two paragraphs. documentChanged() here reports
//    a change inside one of our paragraphs so, and lays it out when its rows
//    are asked for. (qtLaysOutAnEditedParagraphAtOnce,
//    anEditInsideALongWordLeavesItsRowsUntilAsked)
// 2. Qt asks for a paragraph's rows only through blockBoundingRect(), which is
//    virtual; ensureBlockLayout(), which is not and lays out by Qt's rule, is
//    called nowhere in Qt Widgets 6.4.2. (longWordsAreAlwaysLaidOutHere: typing,
//    moving the caret, painting and resizing)
// 3. layRows() is a copy of QPlainTextDocumentLayout::layoutBlock(), which is
//    private: rows as wide as the text width less the document margins, at x
//    the margin, stacked by their height with leading, the block's line count
//    set after. (rowsAreQtsRows and the other comparisons: rows' start,
//    length, position, width and height, and each paragraph's rectangle)
// 4. Qt's text width, private too, is the width of the view the layout paints
//    on (paintDevice()). (rowsAreQtsRows at 678, 148, 20 and 1 pixels,
//    rowsFollowTheWidth)
// 5. QTextLine::setLineWidth() reads the layout's wrap mode afresh for each
//    row, also when it lays a row out a second time, and leaves the rows
//    before it alone. (qtReadsTheWrapModeForEveryRow)
// 6. Qt's break rules: a row ends at a QTextBoundaryFinder line break or after
//    any space but the no-break space; a soft hyphen has width only at a row's
//    end; a row whose first word, measured as laid out (kerning included), is
//    wider than the row is laid out again breaking anywhere, which gives the
//    row breaking anywhere gives from the start. (rowsAreQtsRows: hyphens,
//    closing brackets, no-break and soft hyphens, control characters, every
//    code, kerned words)
//
// Rows wrap at word boundaries, or anywhere inside a word longer than a row.
// Qt lays out a row that starts such a word by scanning to the word's end,
// finding it too long and starting over, breaking anywhere: every row costs
// the rest of the word, so one long word costs its length squared (30 s for a
// 1 MiB word). MemoLayout, the editor's document layout, lays such a row out
// breaking anywhere first, which costs the row itself, and keeps it when the
// word runs on past it; every other row is left to Qt's own rule, so the rows
// are Qt's rows. A paragraph without such a word is laid out by Qt alone.

#include <QPlainTextDocumentLayout>

#include <memory>

class QFont;
class QPaintDevice;
class CharAdvances;

namespace memolayout {

// Whether `text` holds a word (a stretch without a break opportunity) whose
// letters, measured one by one, add up to more than 1.25 rows of `width`:
// the paragraphs MemoLayout lays out itself. Whether a word fits a row is
// then Qt's own measure, kerning included.
bool hasOverlongWord(const QString &text, const QFont &font, qreal width, QPaintDevice *device = nullptr);

} // namespace memolayout

class MemoLayout : public QPlainTextDocumentLayout {
public:
    explicit MemoLayout(QTextDocument *document);
    ~MemoLayout() override;

    // Lays `block` out first if it has no rows yet; every caller in Qt that
    // needs a block's rows goes through here.
    QRectF blockBoundingRect(const QTextBlock &block) const override;

    // The rows of `text` laid out as a paragraph like `like` would be.
    QStringList rowsOf(const QString &text, const QTextBlock &like) const;

    // How many times a paragraph has been laid out here rather than by Qt:
    // the rows are the same either way, so only this tells them apart.
    int paragraphsLaidOut() const { return paragraphsLaidOut_; }

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    // Character advances in the document's font, kept while the font stays.
    CharAdvances &advances() const;
    qreal viewWidth() const;
    qreal rowWidth(const QTextBlock &block) const;
    bool ownsBlock(const QTextBlock &block) const;
    void layOut(const QTextBlock &block);

    mutable std::unique_ptr<CharAdvances> advances_;
    int blockCount_;
    int paragraphsLaidOut_ = 0;
};
