#pragma once
// File dialogs and message boxes.
//
// TOpenDialog / TSaveDialog wrap Qt's own QFileDialog (never the desktop's
// native one, whose handling of default extensions varies), configured from
// the fields below. ShowMessage, ShowErrorMessage and AskYesNo show modal
// boxes titled with the application title and centred on the screen.
//
// Tests answer them without blocking: TFileDialog::SetExecHook replaces the
// modal run of a configured dialog, SetMessageBoxHook replaces the message
// boxes and SetQuestionBoxHook the question.

#include <QMessageBox>
#include <QString>
#include <functional>

class QFileDialog;
class QWidget;

class TFileDialog {
public:
    virtual ~TFileDialog() = default;

    QString Title;       // empty: the dialog's own default title
    QString Filter;      // "Description|*.pattern"
    QString DefaultExt;  // added to a name typed without an extension
    QString FileName;    // offered when the dialog opens; the choice afterwards

    // Shows the dialog; true and FileName set when the user chose a file.
    bool Execute(QWidget *owner = nullptr);

    // Called with the configured dialog in place of running it; returns
    // whether it was accepted.
    using ExecHook = std::function<bool(QFileDialog &)>;
    static void SetExecHook(ExecHook hook);

protected:
    explicit TFileDialog(bool forSaving) : forSaving_(forSaving) {}

private:
    bool forSaving_;
};

class TOpenDialog : public TFileDialog {
public:
    TOpenDialog() : TFileDialog(false) {}
};

// Asks before a chosen file that exists is overwritten.
class TSaveDialog : public TFileDialog {
public:
    TSaveDialog() : TFileDialog(true) {}
};

// "Text Files|*.txt" as Qt's name filter "Text Files (*.txt)".
QString qtNameFilter(const QString &filter);

// The title of message boxes, from the executable's file name.
QString ApplicationTitle();

struct MessageBoxRequest {
    QMessageBox::Icon icon;
    QString title;
    QString text;
    QString details = {};  // behind the box's details button; empty: none
};
using MessageBoxHook = std::function<void(const MessageBoxRequest &)>;
void SetMessageBoxHook(MessageBoxHook hook);

// Information box: no icon, one OK button.
void ShowMessage(const QString &text);
// Error box: stop icon, one OK button; shows the text as given.
void ShowErrorMessage(const QString &text);
// A box of `icon` with `details` (a program's whole log) behind a button.
void ShowDetailedMessage(QMessageBox::Icon icon, const QString &text, const QString &details);

// Question box: warning icon, Yes (the default) and No, Esc meaning No;
// true when the answer is Yes.
bool AskYesNo(const QString &text);
// Called with the question in place of the box; returns the answer.
using QuestionBoxHook = std::function<bool(const MessageBoxRequest &)>;
void SetQuestionBoxHook(QuestionBoxHook hook);
