/*
 * A plain text editor that works in codes of a one-byte character page and keeps its text within
 * kMemoCapacity. A key press becomes codes through keyrules, each code passes OnKeyPress in
 * filtered(), and act() or type() carries out what comes back; committed input method text passes
 * the same handler. Pastes and replaceAll() skip the handler but check the capacity themselves,
 * counting a line break as two. File drops are announced by a signal and not inserted.
 */
#include "memo.h"

#include "editor/keyrules.h"
#include "editor/memolayout.h"
#include "message/charset.h"
#include "message/conversion.h"
#include "message/error.h"
#include "message/message.h"
#include "vcl/dialogs.h"
#include "vcl/forms.h"

#include <QApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>

TMemo::TMemo(QWidget *parent)
    : QPlainTextEdit(parent)
    , Lines(&lines_)
    , lines_(this)
{
    // QPlainTextEdit needs a document whose layout is of its own plain text kind, so the layout
    // goes in before setDocument; lines_ was built earlier and is told of the new document
    // afterwards.
    auto *doc = new QTextDocument(this);
    auto *layout = new MemoLayout(doc);
    layout->setPaintDevice(viewport());
    doc->setDocumentLayout(layout);
    doc->setDefaultFont(font());
    setDocument(doc);
    lines_.documentReplaced();

    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // With no scroll bar the width, and so the wrapping, never jumps.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
}

void TMemo::setCodePage(message::CodePage page)
{
    if (page == codePage())
        return;
    // Read before the page changes: the bytes are what stays, and the characters shown for them
    // are what may differ.
    const QByteArray bytes = Lines->Text();
    lines_.setCodePage(page);
    const QString shown = message::decodeText(bytes, page);
    // Text of characters alike on both pages (plain ASCII) stays as it is, undo history and all.
    if (Lines->HasText(bytes))
        return;
    // setPlainText drops the undo history and moves the caret to the start. Setting the anchor
    // first and then the position with KeepAnchor brings back the selection and its direction.
    const QTextCursor old = textCursor();
    const int anchor = old.anchor(), position = old.position();
    setPlainText(shown);
    QTextCursor cursor(document());
    cursor.setPosition(anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

bool TMemo::replaceAll(const QByteArray &bytes)
{
    // A break becomes one character here and is counted again below: "ab\r\ncd" turns into 5
    // characters plus 1 break, which makes 6, its length with CR LF.
    const QString text = message::decodeText(bytes, codePage()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Line breaks count as CR LF, as in Text().
    if (text.size() + text.count(u'\n') > message::kMemoCapacity)
        return false;
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.insertText(text);
    cursor.endEditBlock();
    setTextCursor(cursor);
    return true;
}

// The selection gives way to what is inserted, so its length comes off first. Callers count a line
// break in `added` as 2.
bool TMemo::fits(qsizetype added) const
{
    return lines_.TextLength() - textCursor().selectedText().size() + added <= message::kMemoCapacity;
}

// The handler may leave another code in `key`, or 0, which act() drops and inputMethodEvent leaves
// out.
unsigned char TMemo::filtered(unsigned char code)
{
    unsigned char key = code;
    if (OnKeyPress)
        OnKeyPress(key);
    return key;
}

// Calls the base class directly, so the changed copy does not come back through keyPressEvent and
// the handler sees a key once.
void TMemo::forwardKey(QKeyEvent *event, int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    QKeyEvent copy(event->type(), key, modifiers, event->nativeScanCode(), event->nativeVirtualKey(),
                   event->nativeModifiers(), text, event->isAutoRepeat(), event->count());
    QPlainTextEdit::keyPressEvent(&copy);
}

void TMemo::keyPressEvent(QKeyEvent *event)
{
    const QByteArray codes = keyrules::typedCodes(event->key(), event->modifiers(), event->text());
    if (codes.isEmpty()) {
        // A key that types nothing keeps the editor's own handling (caret
        // movement, Delete, Shift+Insert), without any text to insert.
        forwardKey(event, event->key(), event->modifiers(), QString());
        // The base class saw only a copy, so the original is accepted here; an ignored key would
        // go on to the parent widget.
        event->accept();
        return;
    }
    for (const char c : codes) {
        const auto typed = static_cast<unsigned char>(c);
        // Decided by the code before the handler: an Enter that the handler changes to something
        // else still runs inside the edit block.
        if (typed != 13) {
            act(event, filtered(typed));
            continue;
        }
        // Enter's handler changes the text before the line break goes in; as
        // one edit, a long paragraph is laid out once instead of twice.
        QTextCursor edit(document());
        edit.beginEditBlock();
        act(event, filtered(typed));
        edit.endEditBlock();
        // Repeated after the block has ended, when the new paragraph is laid out and the caret's
        // place is known.
        ensureCursorVisible();
    }
    event->accept();
}

void TMemo::act(QKeyEvent *event, unsigned char code)
{
    switch (code) {
    case 0:
        break;
    case 8:
        forwardKey(event, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
        break;
    // Sent without modifiers, so Shift+Enter also starts a new paragraph and not Qt's soft line
    // separator. Without room for CR LF the key is dropped silently, whereas type() beeps.
    case 13:
        if (fits(2))
            forwardKey(event, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        break;
    default:
        type(code);
    }
}

void TMemo::type(unsigned char code)
{
    // Other control codes have no visible effect in a plain editor.
    if (code < 32 && code != 9)
        return;
    if (code == 127)
        return;
    if (!fits(1)) {
        QApplication::beep();
        return;
    }
    insertPlainText(QString(message::shownChar(codePage(), code)));
    ensureCursorVisible();
}

void TMemo::inputMethodEvent(QInputMethodEvent *event)
{
    const QString commit = event->commitString();
    // Text still being composed changes nothing in the document yet, so it skips the handler and
    // the capacity check.
    if (commit.isEmpty()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QString passed;
    for (const char c : keyrules::codesOf(commit)) {
        const unsigned char code = filtered(static_cast<unsigned char>(c));
        // Counts the characters already collected: with room for 2, a commit of 3 passes fits(1)
        // and fits(2), and the third is left out. Unlike in type(), code 9 is dropped too.
        if (code >= 32 && code != 127 && fits(passed.size() + 1))
            passed += message::shownChar(codePage(), code);
    }
    QInputMethodEvent copy(event->preeditString(), event->attributes());
    // The replacement range is carried over, so the filtered text still takes the place of what
    // the input method meant to replace.
    copy.setCommitString(passed, event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&copy);
}

bool TMemo::canInsertFromMimeData(const QMimeData *source) const
{
    return source && source->hasText();
}

void TMemo::insertFromMimeData(const QMimeData *source)
{
    // An empty clipboard under X arrives as mime data without any format.
    if (!source || !source->hasText())
        return;
    // Characters the page lacks become their close form, or "?", and are told.
    std::vector<message::Replacement> replacements;
    const QString text = message::fitText(source->text(), codePage(), &replacements);
    // All or nothing: a text that is too long is refused whole, with the selection still in place.
    if (!fits(text.size() + text.count(u'\n'))) {
        ShowErrorMessage(message::withFullStop(message::memoCapacityError().text()));
        return;
    }
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();  // one step for Undo, whatever the text holds
    cursor.insertText(text);
    cursor.endEditBlock();
    setTextCursor(cursor);
    // Emitted after the insertion, so listeners hear of the changed text before the replacements.
    if (!replacements.empty())
        Q_EMIT pasteReplaced(message::replacedText(replacements));
}

// Empty while nothing is connected to fileDropped. The three drag handlers all ask here, so they
// agree on whether a drag is a file or is left to the base class.
QString TMemo::droppedFile(const QMimeData *data) const
{
    return isSignalConnected(QMetaMethod::fromSignal(&TMemo::fileDropped)) ? DroppedLocalFile(data) : QString();
}

void TMemo::dragEnterEvent(QDragEnterEvent *event)
{
    if (droppedFile(event->mimeData()).isEmpty()) {
        QPlainTextEdit::dragEnterEvent(event);
        return;
    }
    AcceptFileDrop(event);
}

void TMemo::dragMoveEvent(QDragMoveEvent *event)
{
    if (droppedFile(event->mimeData()).isEmpty()) {
        QPlainTextEdit::dragMoveEvent(event);
        return;
    }
    AcceptFileDrop(event);
}

void TMemo::dropEvent(QDropEvent *event)
{
    const QString file = droppedFile(event->mimeData());
    if (file.isEmpty()) {
        QPlainTextEdit::dropEvent(event);
        return;
    }
    AcceptFileDrop(event);
    Q_EMIT fileDropped(file);
}

#include "moc_memo.cpp"
