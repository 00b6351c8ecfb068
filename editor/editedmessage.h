#pragma once
// The message in the editor as the sign preview sees it: its text, word of
// each change, and the places a check points to, selected for the user to
// mend. The preview knows nothing else of the editor.

#include <QByteArray>
#include <QObject>

class TMemo;

class EditedMessage : public QObject {
    Q_OBJECT
public:
    EditedMessage(TMemo *memo, QObject *parent);

    // The whole text, line breaks as CR LF; the data bytes are it without them.
    QByteArray text() const;

    // Each gives the editor the keyboard.
    // Selects data byte `byte` (the text's characters, hard line breaks left
    // out, counted from 0); at their count, puts the caret after the last one.
    void selectByte(qsizetype byte);
    // Puts the caret at the end of hard line `line`, counted from 1.
    void selectLineEnd(int line);

    // The whole text replaced by `text` as one edit that Undo takes back;
    // false, and nothing changed, when it does not fit the editor.
    bool replaceText(const QByteArray &text);

Q_SIGNALS:
    // After each edit of the text.
    void changed();
    // After a paste that replaced characters, the paste's changed() before it:
    // "Replaced: ...".
    void replaced(const QString &text);

private:
    TMemo *memo_;
};
