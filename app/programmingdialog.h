#pragma once
// The progress of Program sign... and Read sign...: a bar that follows the
// programmer's own progress, and Cancel. The run goes on while the window
// stays responsive; at its end the dialog closes and hands over the outcome.

#include "programmer/run.h"

#include <QDialog>
#include <QTimer>

class QLabel;
class QProgressBar;
class QPushButton;

class ProgrammingDialog : public QDialog {
    Q_OBJECT
public:
    ProgrammingDialog(const programmer::Request &request, const QString &what, QWidget *parent);

    void start();
    // Escape and the window's close button cancel, as the button does.
    void reject() override;

Q_SIGNALS:
    // Once, after the dialog has closed; the dialog deletes itself after.
    void runFinished(const programmer::Outcome &outcome);

private:
    void progressed(int percent);
    void ended();

    programmer::Run run_;
    QLabel *label_;
    QProgressBar *bar_;
    QPushButton *cancelButton_;
    // The bar repaints at once on every new value: avrdude's 2 % steps are
    // taken at most every kBarMilliseconds.
    QTimer barTimer_;
    int percent_ = 0;
};
