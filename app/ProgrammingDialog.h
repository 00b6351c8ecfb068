#pragma once
// The progress of Program sign... and Read sign...: a bar that follows the
// programmer's own progress, and Cancel. The run goes on while the window
// stays responsive; at its end the dialog closes and hands over the outcome.

#include "programmer/run.h"

#include <QDialog>
#include <QTimer>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

class ProgrammingDialog : public QDialog {
public:
    ProgrammingDialog(const programmer::Request &request, const QString &what, QWidget *parent);

    // Called once, after the dialog has closed.
    std::function<void(const programmer::Outcome &)> finished;

    void start();
    // Escape and the window's close button cancel, as the button does.
    void reject() override;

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
