/*
 * Turns a line number, which counts rows as displayed, into a paragraph of the document and a row
 * of its layout, then reads or edits the text there. rowAt() finds the place by walking the
 * blocks, while rowsIn() makes sure each one it passes is laid out; the text is converted to or
 * from the bytes of the current page on the way. One block is remembered with the number of its
 * first row, so that a later lookup can start there. A change counter, the viewport's width and
 * the font decide whether that memory still holds.
 */
#include "memostrings.h"

#include "editor/memolayout.h"
#include "message/codepage.h"

#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextLayout>

namespace {

QPlainTextDocumentLayout *layoutOf(const QTextDocument *doc)
{
    return qobject_cast<QPlainTextDocumentLayout *>(doc->documentLayout());
}

// Drops the undo history around an edit, so the edit itself cannot be undone.
class NoUndo {
public:
    // Switching undo off empties the history, and switching it on again starts an empty one.
    explicit NoUndo(QTextDocument *doc) : doc_(doc) { doc_->setUndoRedoEnabled(false); }
    ~NoUndo() { doc_->setUndoRedoEnabled(true); }

private:
    QTextDocument *doc_;
};

} // namespace

TMemoStrings::TMemoStrings(QPlainTextEdit *edit)
    : edit_(edit)
{
    documentReplaced();
}

void TMemoStrings::documentReplaced()
{
    // Counts as a change, so that a block remembered from the previous document is not used. The
    // connection below belongs to one document, which is why each new one needs this call.
    ++changes_;
    QObject::connect(edit_->document(), &QTextDocument::contentsChange, edit_,
                     [this](int, int, int) { ++changes_; });
}

int TMemoStrings::rowsIn(const QTextBlock &block) const
{
    // A block without rows is laid out through the virtual call, so that the
    // editor's own layout does the work. Only then: Qt's blockBoundingRect
    // walks all rows of the block, which for every row read makes walking a
    // paragraph's rows cost their number squared.
    QTextLayout *layout = block.layout();
    if (layout->lineCount() == 0)
        layoutOf(block.document())->blockBoundingRect(block);
    return layout->lineCount();
}

bool TMemoStrings::cacheValid() const
{
    const QTextDocument *doc = edit_->document();
    return cachedBlock_.isValid() && cachedChanges_ == changes_
        && cachedWidth_ == edit_->viewport()->width() && cachedFont_ == doc->defaultFont();
}

void TMemoStrings::cacheBlock(const QTextBlock &block, int firstRow) const
{
    const QTextDocument *doc = edit_->document();
    // Compared before the members below are overwritten. A new width or font moves the rows but
    // not the characters, so the text is then kept.
    if (cachedBlock_ != block || cachedChanges_ != changes_)
        cachedText_.clear();
    cachedBlock_ = block;
    cachedFirstRow_ = firstRow;
    cachedChanges_ = changes_;
    cachedWidth_ = edit_->viewport()->width();
    cachedFont_ = doc->defaultFont();
}

int TMemoStrings::Count() const
{
    const QTextDocument *doc = edit_->document();
    int rows = 0;
    QTextBlock last;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        last = b;
        rows += rowsIn(b);
    }
    // Remembering the last block lets a lookup of the last line, often the next call, skip the
    // walk. With paragraphs of 3 and 2 rows, rows is 5 and the last block starts at row 3.
    const int lastRows = rowsIn(last);
    cacheBlock(last, rows - lastRows);
    // length() counts the block separator: 1 is an empty final row.
    return last.length() == 1 ? rows - 1 : rows;
}

TMemoStrings::Row TMemoStrings::rowAt(int index) const
{
    // For an empty text Count() - 1 is -1 too, and the caret's row is then the only one.
    if (index == -1)
        return caretRow();
    if (index < 0)
        return {};
    QTextBlock b = edit_->document()->begin();
    int first = 0;
    // An index before the remembered block starts again from the first block, since the walk only
    // goes forward.
    if (cacheValid() && index >= cachedFirstRow_) {
        b = cachedBlock_;
        first = cachedFirstRow_;
    }
    for (; b.isValid(); b = b.next()) {
        const int rows = rowsIn(b);
        // With paragraphs of 3 and 2 rows, index 4 passes the first block, then gives row 1 of the
        // second. The empty final row that Count() leaves out is still found here.
        if (index < first + rows) {
            cacheBlock(b, first);
            return {b, index - first};
        }
        first += rows;
    }
    return {};
}

TMemoStrings::Row TMemoStrings::caretRow() const
{
    const QTextCursor caret = edit_->textCursor();
    const QTextBlock block = caret.block();
    // Called for the layout alone: without rows there is no line to find for the caret.
    rowsIn(block);
    const QTextLine line = block.layout()->lineForTextPosition(caret.positionInBlock());
    return {block, line.isValid() ? line.lineNumber() : 0};
}

QString TMemoStrings::textOf(const QTextBlock &block) const
{
    if (!cacheValid() || cachedBlock_ != block)
        return block.text();
    if (cachedText_.isNull())
        cachedText_ = block.text();
    return cachedText_;
}

QTextLine TMemoStrings::lineOf(const Row &row) const
{
    return row.block.layout()->lineAt(row.line);
}

AnsiString TMemoStrings::Get(int index) const
{
    const Row row = rowAt(index);
    if (!row.block.isValid())
        return {};
    const QTextLine line = lineOf(row);
    return message::encodeText(QStringView(textOf(row.block)).mid(line.textStart(), line.textLength()), page_);
}

void TMemoStrings::Put(int index, const AnsiString &s)
{
    const Row row = rowAt(index);
    if (!row.block.isValid())
        return;
    const QTextLine line = lineOf(row);
    QTextCursor cursor(edit_->document());
    cursor.setPosition(row.block.position() + line.textStart());
    cursor.setPosition(row.block.position() + line.textStart() + line.textLength(),
                       QTextCursor::KeepAnchor);
    {
        // Ends before the caret is set, so undo is on again by then. The insertion replaces the
        // selected row and leaves the cursor after it.
        NoUndo noUndo(edit_->document());
        cursor.insertText(message::decodeText(s, page_));
    }
    // Inside an edit block the document reports the change only at its end.
    ++changes_;
    edit_->setTextCursor(cursor);
}

QList<AnsiString> TMemoStrings::LinesWithAppended(int index, const AnsiString &suffix) const
{
    const Row row = rowAt(index);
    if (!row.block.isValid())
        return {};
    Q_ASSERT(row.line == row.block.layout()->lineCount() - 1);
    const QTextLine line = lineOf(row);
    const QString text = textOf(row.block).mid(line.textStart(), line.textLength()) + message::decodeText(suffix, page_);
    auto *layout = dynamic_cast<MemoLayout *>(edit_->document()->documentLayout());
    Q_ASSERT(layout);
    QList<AnsiString> lines;
    for (const QString &r : layout->rowsOf(text, row.block))
        lines << message::encodeText(r, page_);
    return lines;
}

void TMemoStrings::CaretAfter(int index)
{
    const Row row = rowAt(index);
    if (!row.block.isValid())
        return;
    const QTextLine line = lineOf(row);
    QTextCursor cursor(edit_->document());
    cursor.setPosition(row.block.position() + line.textStart() + line.textLength());
    // Drops the history even when the caret stays where it is.
    NoUndo noUndo(edit_->document());
    // Moving the caret makes the editor bring it into view, which costs; a
    // caret already there stays.
    const QTextCursor caret = edit_->textCursor();
    if (caret.hasSelection() || caret.position() != cursor.position())
        edit_->setTextCursor(cursor);
}

void TMemoStrings::Clear()
{
    edit_->setPlainText(QString());
}

void TMemoStrings::Add(const AnsiString &s)
{
    QTextDocument *doc = edit_->document();
    QTextCursor cursor(doc);
    const QTextBlock last = doc->lastBlock();
    NoUndo noUndo(doc);
    // Adding "AB" to an empty text gives "AB" and an empty row, where the next line goes; Count()
    // is then 1.
    if (last.length() == 1) {
        cursor.setPosition(last.position());
        cursor.insertText(message::decodeText(s, page_) + u'\n');
    } else {
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(u'\n' + message::decodeText(s, page_));
    }
}

AnsiString TMemoStrings::Text() const
{
    AnsiString text;
    text.reserve(TextLength());
    for (QTextBlock b = edit_->document()->begin(); b.isValid(); b = b.next()) {
        if (b.position() > 0)
            text += "\r\n";
        text += message::encodeText(b.text(), page_);
    }
    return text;
}

void TMemoStrings::SetText(const AnsiString &text)
{
    edit_->setPlainText(message::decodeText(text, page_));
}

qsizetype TMemoStrings::TextLength() const
{
    // For "AB" and "C" in two paragraphs: 5 - 1 + 1 = 5, the length of "AB\r\nC".
    const QTextDocument *doc = edit_->document();
    // characterCount() counts one separator per block, the last one included.
    return doc->characterCount() - 1 + (doc->blockCount() - 1);
}

bool TMemoStrings::HasText(const AnsiString &text) const
{
    // Equal lengths also keep the reads below within the bytes, as each paragraph takes one byte
    // per character and each break two.
    if (text.size() != TextLength())
        return false;
    const char *at = text.constData();
    for (QTextBlock b = edit_->document()->begin(); b.isValid(); b = b.next()) {
        if (b.position() > 0) {
            if (at[0] != '\r' || at[1] != '\n')
                return false;
            at += 2;
        }
        for (const QChar ch : b.text())
            if (message::shownChar(page_, static_cast<unsigned char>(*at++)) != ch)
                return false;
    }
    return true;
}

qsizetype TMemoStrings::CharCount() const
{
    const QTextDocument *doc = edit_->document();
    // Takes off one separator per block: "AB" and "C" give 5 - 2 = 3.
    return doc->characterCount() - doc->blockCount();
}
