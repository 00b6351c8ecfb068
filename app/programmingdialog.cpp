/*
 * Shows one programmer run from start to outcome. The dialog owns the run and is driven by its
 * signals: progress goes through a timer to the bar, phases go to the label, and the end hides the
 * dialog, passes on the outcome and deletes it. Cancelling only asks the run to stop; the dialog
 * stays until the run reports its end.
 */
#include "programmingdialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kBarMilliseconds = 100;

} // namespace

ProgrammingDialog::ProgrammingDialog(const programmer::Request &request, const QString &what, QWidget *parent)
    : QDialog(parent), run_(request)
{
    setObjectName(QStringLiteral("programmingDialog"));
    setWindowTitle(what);
    // Blocks input to the parent window during the run, while the event loop goes on delivering
    // the run's signals.
    setWindowModality(Qt::WindowModal);
    auto *layout = new QVBoxLayout(this);
    label_ = new QLabel(what + QStringLiteral("..."), this);
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("programmingBar"));
    bar_->setRange(0, 100);
    bar_->setMinimumWidth(360);
    // Named by the label over it, which names the phase.
    label_->setBuddy(bar_);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    cancelButton_ = buttons->button(QDialogButtonBox::Cancel);
    cancelButton_->setText(QStringLiteral("&Cancel"));
    connect(buttons, &QDialogButtonBox::rejected, this, &ProgrammingDialog::reject);
    layout->addWidget(label_);
    layout->addWidget(bar_);
    layout->addWidget(buttons);
    barTimer_.setSingleShot(true);
    barTimer_.setInterval(kBarMilliseconds);
    connect(&barTimer_, &QTimer::timeout, this, [this] { bar_->setValue(percent_); });
    connect(&run_, &programmer::Run::progressed, this, &ProgrammingDialog::progressed);
    // The label names what the run is doing: reading, writing, verifying.
    connect(&run_, &programmer::Run::phaseStarted, this, [this](const QString &phase) {
        // A phase that starts after Cancel must not overwrite "Stopping...".
        if (!run_.isCancelling())
            label_->setText(phase + QStringLiteral("..."));
    });
    connect(&run_, &programmer::Run::finished, this, &ProgrammingDialog::ended);
}

void ProgrammingDialog::start()
{
    run_.start();
}

// Does not call QDialog::reject(), so the dialog stays open until ended(). With no run going it
// does nothing.
void ProgrammingDialog::reject()
{
    if (!run_.isRunning())
        return;
    label_->setText(QStringLiteral("Stopping..."));
    cancelButton_->setEnabled(false);
    run_.cancel();
}

void ProgrammingDialog::progressed(int percent)
{
    // A programmer that tells nothing: a busy bar.
    if (percent < 0) {
        // An empty range makes Qt draw a busy indicator.
        bar_->setRange(0, 0);
        return;
    }
    // The timer is not restarted by later values, so it fires 100 ms after the first and shows the
    // newest: of 2, 4 and 6 within that time only 6 is drawn.
    percent_ = percent;
    if (!barTimer_.isActive())
        barTimer_.start();
}

void ProgrammingDialog::ended()
{
    hide();
    const programmer::Outcome outcome = run_.outcome();
    Q_EMIT runFinished(outcome);
    // Deferred, because run_ is a member and is still emitting the signal that led here.
    deleteLater();
}

#include "moc_programmingdialog.cpp"
