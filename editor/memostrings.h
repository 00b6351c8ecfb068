#pragma once
// TMemoStrings: the editor's lines as displayed. Each row the editor shows is
// a line, whether a hard line break or word wrap ends it; a final empty row is
// not counted. The list holds nothing of its own: every call reads or changes
// the editor's text as it stands.
//
// Qt lays out text lazily (only what has been drawn), so every call forces the
// layout of the blocks it looks at; counts are then right for text out of view
// and before the first paint. Walking the lines in order is linear: the block
// where the last lookup ended is remembered until the text, width or font change.

#include "message/codepage.h"
#include "vcl/classes.h"

#include <QFont>
#include <QTextBlock>

class QPlainTextEdit;
class QTextLine;

class TMemoStrings : public TStrings {
public:
    explicit TMemoStrings(QPlainTextEdit *edit);
    // To be called when the editor gets a new document.
    void documentReplaced();
    // The page the lines' bytes are shown in (TMemo::setCodePage changes it).
    message::CodePage codePage() const { return page_; }
    void setCodePage(message::CodePage page) { page_ = page; }

    int Count() const override;
    // Line `index`, whole; an index past the last row gives an empty text;
    // -1 is the line that holds the caret.
    AnsiString Get(int index) const override;
    // Replaces the characters of line `index` (not its line break); -1 is the
    // caret's line. The caret ends right after the new text with nothing
    // selected. An index at or past the rows shown changes nothing. The
    // editor's undo history is dropped: the change cannot be undone from it.
    void Put(int index, const AnsiString &s) override;
    void Clear() override;
    // Where the text ends in an empty row the line goes there, followed by a
    // line break; otherwise a line break and the line are added at the end.
    void Add(const AnsiString &s) override;
    AnsiString Text() const override;
    void SetText(const AnsiString &text) override;

    // Characters in Text(), line breaks counted as two.
    qsizetype TextLength() const;
    // Whether Text() is `text`, told without building it: a difference is
    // usually found in the first paragraph.
    bool HasText(const AnsiString &text) const;
    // Characters of all the lines together, line breaks left out.
    qsizetype CharCount() const;
    // The lines that line `index`, the last of its paragraph, would become
    // with `suffix` appended (a longer line may wrap onto a new one), worked
    // out without changing the text. The last row and the suffix are laid
    // out on their own: the rows before it cannot change when text is added
    // at the end of a paragraph.
    QList<AnsiString> LinesWithAppended(int index, const AnsiString &suffix) const;
    // Leaves the list as Put(index, Get(index)) would, without the edit: the
    // caret right after line `index`, nothing selected, no undo history.
    void CaretAfter(int index);

private:
    struct Row {
        QTextBlock block;
        int line = -1;  // row within the block
    };

    Row rowAt(int index) const;
    Row caretRow() const;
    int rowsIn(const QTextBlock &block) const;
    QTextLine lineOf(const Row &row) const;
    void cacheBlock(const QTextBlock &block, int firstRow) const;
    QString textOf(const QTextBlock &block) const;
    bool cacheValid() const;

    QPlainTextEdit *edit_;
    message::CodePage page_ = message::kDefaultCodePage;
    quint64 changes_ = 0;

    mutable QTextBlock cachedBlock_;
    mutable QString cachedText_;  // of cachedBlock_, read once for all its rows
    mutable int cachedFirstRow_ = 0;
    mutable quint64 cachedChanges_ = 0;
    mutable int cachedWidth_ = -1;
    mutable QFont cachedFont_;
};
