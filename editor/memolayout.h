#pragma once
// The editor's rows, laid out in time linear in the length of a paragraph.
//
// Rows wrap at word boundaries, or anywhere inside a word longer than a row.
// Qt 6.4 lays out a row that starts such a word by scanning to the word's end,
// finding it too long and starting over, breaking anywhere: every row costs
// the rest of the word, so one long word costs its length squared (30 s for a
// 1 MiB word). TMemoLayout, the editor's document layout, lays such a row out
// in Qt's break-anywhere mode from the start, which gives the same row at the
// cost of the row itself; every other row is left to Qt's own rule, so the
// rows are Qt's rows. A paragraph without such a word is laid out by Qt alone.

#include <QPlainTextDocumentLayout>

#include <memory>

class QFont;
class QPaintDevice;
class CharAdvances;

namespace memolayout {

// Whether `text` holds a word (a stretch without a break opportunity) too
// long for one row of `width`: the paragraphs TMemoLayout lays out itself.
bool hasOverlongWord(const QString &text, const QFont &font, qreal width, QPaintDevice *device = nullptr);

} // namespace memolayout

class TMemoLayout : public QPlainTextDocumentLayout {
public:
    explicit TMemoLayout(QTextDocument *document);
    ~TMemoLayout() override;

    // Lays `block` out first if it has no rows yet; every caller in Qt that
    // needs a block's rows goes through here.
    QRectF blockBoundingRect(const QTextBlock &block) const override;

    // The rows of `text` laid out as a paragraph like `like` would be.
    QStringList rowsOf(const QString &text, const QTextBlock &like) const;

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
};
