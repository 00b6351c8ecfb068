#pragma once
// Shared fixtures of the widget tests: boxes and dialogs answered without
// blocking, and real failures set up for real.

#include "vcl/dialogs.h"

#include <QByteArray>
#include <QList>
#include <QString>

class QMimeData;
class QPlainTextEdit;
class QWidget;

// The main window's editor text at start-up.
extern const QByteArray kStartText;

// Records the message boxes shown while it lives, instead of showing them.
class MessageLog {
public:
    MessageLog();
    ~MessageLog();
    QList<MessageBoxRequest> boxes;
    QStringList texts() const;
};

// While it lives, questions are answered Yes or No without a box, and kept.
class QuestionAnswer {
public:
    explicit QuestionAnswer(bool yes);
    ~QuestionAnswer();
    QList<MessageBoxRequest> asked;
};

// While it lives, file dialogs are answered as a user would: `typed` goes into
// the name field and the dialog is accepted (an empty string cancels); the
// question before overwriting a file is answered Yes. The
// configured dialog's title, filter and suffix are kept for inspection.
class DialogAnswer {
public:
    explicit DialogAnswer(const QString &typed);
    ~DialogAnswer();
    int shown = 0;
    QString title;
    QStringList nameFilters;
    QString defaultSuffix;
    bool confirmsOverwrite = false;
    QString offeredName;   // the name in the field when it opened
    QString overwriteQuestion;  // asked before overwriting, answered Yes
};

// While it lives, file access is checked as for the unprivileged user
// "nobody" (effective ids only; root gets its rights back afterwards).
class AsNobody {
public:
    AsNobody();
    ~AsNobody();
    static bool possible();

private:
    bool switched_ = false;
};

// Every code 1..255 but CR and LF: one line of every character the editor holds.
QByteArray everyCodeButLineBreaks();
// A paragraph of words that a 688-pixel editor shows on two rows.
QByteArray twoRowParagraph();

QByteArray readAll(const QString &path);
void writeAll(const QString &path, const QByteArray &bytes);

// A drag onto `target` and its drop, as a file manager or another program
// makes them: the drop goes where the drag was taken.
void dropOn(QWidget *target, QMimeData &data);

// A widget shown offscreen at a given size, with its events processed.
void showAt(QWidget &widget, int width, int height);

// The shortest text of `head`, then `fill` at least once, then `tail`, whose
// last row has no room left for the end marker: with "1" appended it shows
// one more row. A fill narrower than "1" stops while the last word still
// shares its row.
class TStrings;
QByteArray markerWrapsOnto(TStrings &lines, const QByteArray &head, char fill, const QByteArray &tail);

// Selects from `anchor` to `position` in the editor; equal, they place the caret.
void setCaret(QPlainTextEdit &edit, int anchor, int position);
