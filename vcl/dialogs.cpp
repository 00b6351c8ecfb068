/*
 * Runs the modal file dialogs and message boxes, or hands them to a hook that answers in their
 * place. The hooks are shared by the whole program, and an empty one means that the real box is
 * shown. The information, error and detailed boxes go through showBox() and the question through
 * AskYesNo(), both titled from the executable's name. A file dialog is fully configured before its
 * hook sees it, and the choice is read back from that same dialog.
 */
#include "dialogs.h"

#include "apptext.h"

#include <QApplication>
#include <QFileDialog>
#include <QPushButton>

namespace {
TFileDialog::ExecHook gExecHook;
MessageBoxHook gMessageBoxHook;
QuestionBoxHook gQuestionBoxHook;

void showBox(QMessageBox::Icon icon, const QString &text, const QString &details = QString())
{
    const QString title = ApplicationTitle();
    if (gMessageBoxHook) {
        gMessageBoxHook({icon, title, text, details});
        return;
    }
    // No parent: the box is centred on the screen, not on the window.
    QMessageBox box(icon, title, text, QMessageBox::Ok);
    if (!details.isEmpty())
        box.setDetailedText(details);
    box.setWindowModality(Qt::ApplicationModal);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    box.exec();
}
} // namespace

// Takes the parts in pairs, so "Text|*.txt;*.text|All|*" becomes "Text (*.txt *.text);;All (*)". A
// last part without a partner is dropped, and an empty filter gives an empty string.
QString qtNameFilter(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList entries;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        entries << QStringLiteral("%1 (%2)").arg(parts[i], QString(parts[i + 1]).replace(u';', u' '));
    return entries.join(QStringLiteral(";;"));
}

void TFileDialog::SetExecHook(ExecHook hook)
{
    gExecHook = std::move(hook);
}

bool TFileDialog::Execute(QWidget *owner)
{
    QFileDialog dialog(owner, Title);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(forSaving_ ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Any name is taken: a missing file is reported by the command that opens it.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !forSaving_);
    dialog.setNameFilter(qtNameFilter(Filter));
    dialog.setDefaultSuffix(DefaultExt);
    if (!FileName.isEmpty())
        dialog.selectFile(FileName);

    // A hook has to select the file in the dialog it is given: its return value only says whether
    // the dialog was accepted.
    const bool accepted = gExecHook ? gExecHook(dialog) : dialog.exec() == QDialog::Accepted;
    // FileName keeps its old value when nothing was chosen.
    if (!accepted || dialog.selectedFiles().isEmpty())
        return false;
    FileName = dialog.selectedFiles().constFirst();
    return true;
}

QString ApplicationTitle()
{
    return applicationTitleFor(QCoreApplication::applicationFilePath());
}

void SetMessageBoxHook(MessageBoxHook hook)
{
    gMessageBoxHook = std::move(hook);
}

void ShowMessage(const QString &text)
{
    showBox(QMessageBox::NoIcon, text);
}

void ShowErrorMessage(const QString &text)
{
    showBox(QMessageBox::Critical, text);
}

void ShowDetailedMessage(QMessageBox::Icon icon, const QString &text, const QString &details)
{
    showBox(icon, text, details);
}

void SetQuestionBoxHook(QuestionBoxHook hook)
{
    gQuestionBoxHook = std::move(hook);
}

bool AskYesNo(const QString &text)
{
    const QString title = ApplicationTitle();
    if (gQuestionBoxHook)
        return gQuestionBoxHook({QMessageBox::Warning, title, text});
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Yes | QMessageBox::No);
    box.setWindowModality(Qt::ApplicationModal);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("&Yes"));
    box.button(QMessageBox::No)->setText(QStringLiteral("&No"));
    return box.exec() == QMessageBox::Yes;
}
