/*
 * Passes the memo's edits and replacing pastes on as signals, and turns data byte and line numbers
 * into cursor positions. No copy of the text is held: each call looks in the memo's document
 * afresh, so nothing has to be kept in step with edits.
 */
#include "editedmessage.h"

#include "editor/memo.h"

#include <QTextBlock>
#include <QTextDocument>

QByteArray EditedMessage::text() const
{
    return memo_->Lines->Text();
}

EditedMessage::EditedMessage(TMemo *memo, QObject *parent)
    : QObject(parent)
    , memo_(memo)
{
    // Bound to the document the memo holds now; a later setDocument would leave changed() silent.
    connect(memo_->document(), &QTextDocument::contentsChanged, this, &EditedMessage::changed);
    connect(memo_, &TMemo::pasteReplaced, this, &EditedMessage::replaced);
}

void EditedMessage::selectByte(qsizetype byte)
{
    QTextDocument *document = memo_->document();
    QTextCursor cursor(document);
    qsizetype before = 0;  // data bytes in the paragraphs before `block`
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const qsizetype length = block.length() - 1;  // without the paragraph's end
        // Skipped so that a byte past the last one leaves the caret after that byte, not on an
        // empty line below it.
        if (length == 0)
            continue;
        // With paragraphs AB, an empty one and C, byte 2 passes AB (before = 2) and selects C at
        // position 4.
        if (byte < before + length) {
            cursor.setPosition(block.position() + int(byte - before));
            cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
            break;
        }
        before += length;
        cursor.setPosition(block.position() + int(length));
    }
    memo_->setTextCursor(cursor);
    memo_->ensureCursorVisible();
    memo_->setFocus();
}

void EditedMessage::selectLineEnd(int line)
{
    const QTextBlock block = memo_->document()->findBlockByNumber(line - 1);
    // A line outside the text leaves the caret alone; the editor still gets the focus.
    if (block.isValid()) {
        QTextCursor cursor(memo_->document());
        cursor.setPosition(block.position() + block.length() - 1);
        memo_->setTextCursor(cursor);
        memo_->ensureCursorVisible();
    }
    memo_->setFocus();
}

bool EditedMessage::replaceText(const QByteArray &text)
{
    return memo_->replaceAll(text);
}

#include "moc_editedmessage.cpp"
