#pragma once
// The message in the editor as the sign preview sees it: its text, word of
// each change, and the places a check points to, selected for the user to
// mend. The preview knows nothing else of the editor.

#include <QByteArray>

#include <functional>

class QObject;
class TMemo;

class EditedMessage {
public:
    explicit EditedMessage(TMemo *memo) : memo_(memo) {}

    // The whole text, line breaks as CR LF; the data bytes are it without them.
    QByteArray text() const;
    // Runs `changed` after each edit of the text, for as long as `receiver` lives.
    void onChange(QObject *receiver, std::function<void()> changed);

    // Each gives the editor the keyboard.
    // Selects data byte `byte` (the text's characters, hard line breaks left
    // out, counted from 0); at their count, puts the caret after the last one.
    void selectByte(qsizetype byte);
    // Puts the caret at the end of hard line `line`, counted from 1.
    void selectLineEnd(int line);

private:
    TMemo *memo_;
};
