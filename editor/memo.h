#pragma once
// TMemo: the message editor, a QPlainTextEdit that wraps at its width, shows
// no scroll bars and holds only characters of the single-byte set.
//
// Every key press that types a character is turned into its code first
// (editor/keyrules.h) and handed to OnKeyPress, which may let it pass or set
// it to 0; the editor then acts on what is left, so Qt's own bindings on those
// keys (Ctrl+C, Ctrl+V, Ctrl+Z, Ctrl+A, ...) never act behind the handler's
// back. Text committed by an input method goes through OnKeyPress one
// character at a time. Paste and drops skip OnKeyPress but are brought into
// the character set (pasteReplaced() tells what was replaced), and do nothing
// when the clipboard holds no text. A local
// file dropped onto the editor is fileDropped() instead of text.

#include "editor/memostrings.h"

#include <QPlainTextEdit>
#include <functional>

class TMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TMemo(QWidget *parent = nullptr);

    TMemoStrings *const Lines;

    // The page the editor shows the message's bytes in (Windows-1252 to
    // start). A change keeps every byte: the text is shown anew, its rows
    // laid out by the new characters, the caret and selection where they
    // were; the undo history is dropped when a character changes, since
    // its steps hold the old page's characters.
    message::CodePage codePage() const { return lines_.codePage(); }
    void setCodePage(message::CodePage page);
    // The whole text replaced by `bytes` as one edit, which Undo takes back;
    // false, and nothing changed, when they do not fit the editor.
    bool replaceAll(const QByteArray &bytes);

    std::function<void(unsigned char &Key)> OnKeyPress;

Q_SIGNALS:
    // A local file dropped onto the editor, instead of into the text.
    // Unconnected, a file is dropped as any other data; a receiver runs its
    // work through CallHandler, so that no error crosses the signal.
    void fileDropped(const QString &fileName);
    // After a paste or drop of text that held characters the page lacks:
    // "Replaced: "Ł" → "L" (1)." (message::replacedText).
    void pasteReplaced(const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // Runs OnKeyPress; the code that is left, 0 when refused or failed.
    unsigned char filtered(unsigned char code);
    // What the editor does with a code that passed.
    void act(QKeyEvent *event, unsigned char code);
    void type(unsigned char code);
    void forwardKey(QKeyEvent *event, int key, Qt::KeyboardModifiers modifiers, const QString &text);
    bool fits(qsizetype added) const;
    // The first local file a drag carries, when fileDropped() has a receiver; else "".
    QString droppedFile(const QMimeData *data) const;

    TMemoStrings lines_;
};
