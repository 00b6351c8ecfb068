#include "sidewindow.h"

#include "windowstack.h"
#include "placement/placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QKeyEvent>
#include <QTimer>
#include <QWindow>

SideWindow::SideWindow(QWidget *owner)
    : QWidget(owner, Qt::Window)
    , owner_(owner)
{
    // The user goes on typing in the main window.
    setAttribute(Qt::WA_ShowWithoutActivating);
    handOver_.setInterval(50);
    connect(&handOver_, &QTimer::timeout, this, [this] {
        if (owner_->isActiveWindow() || --handOverTries_ <= 0) {
            handOver_.stop();
            returnActivation_ = false;
            return;
        }
        owner_->activateWindow();
    });
}

void SideWindow::giveKeyboardToOwner()
{
    returnActivation_ = true;
    // 2 s of asking: a loaded machine's window manager answers within it.
    handOverTries_ = 40;
    owner_->activateWindow();
    handOver_.start();
}

// Escape as a key that no control took, as QDialog has it: an open list
// takes its own Escape and closes only itself (a shortcut would fire first).
void SideWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Cancel) && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SideWindow::open()
{
    placeBesideOwner();
    // The owner keeps the keyboard: shown without activating, and should a
    // window manager activate it all the same as it maps it, it gives the
    // activation back (until the window is on the screen and what the window
    // manager did on mapping it has come in; after that an activation is the
    // user's). Raising a window that is on the screen activates nothing.
    //
    // A covered or minimised preview is mapped anew rather than raised or
    // restored: a window manager puts a window it maps on top, and maps it
    // without focus when its _NET_WM_USER_TIME is 0 (which Qt sets for a
    // window shown without activating), while a raise request from a window
    // that is not active may be refused and a restored window is activated
    // (openbox does both).
    const bool bringBack = isVisible();
    if (bringBack) {
        bringingBack_ = true;
        hide();
    }
    if (owner_->isActiveWindow())
        returnActivation_ = true;
    setWindowState(windowState() & ~Qt::WindowMinimized);
    if (!windowHandle())
        create();
    windowHandle()->installEventFilter(this);
    show();
    bringingBack_ = false;
}

bool SideWindow::inView() const
{
    return isVisible() && !isMinimized() && !coveredByOtherWindows(this);
}

void SideWindow::placeBesideOwner()
{
    adjustSize();
    const QRect owner = owner_->frameGeometry();
    // This window's frame is not known before it is shown: take the owner's.
    const QSize frame = size() + (owner.size() - owner_->geometry().size());
    // Moved by the user since it was put on the screen: kept there while that is clear.
    std::optional<QPoint> movedTo;
    if (placedAt_ && pos() != *placedAt_)
        movedTo = pos();
    placedAt_ = placement::previewOpeningPosition(owner_->screen()->availableGeometry(), owner, frame, movedTo);
    move(*placedAt_);
}

void SideWindow::closeEvent(QCloseEvent *event)
{
    // Closed from its own keyboard (Escape) or close box: the keys go back to
    // the main window rather than wherever the window manager sends them.
    if (isActiveWindow())
        owner_->activateWindow();
    QWidget::closeEvent(event);
}

bool SideWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed()) {
        windowHandle()->removeEventFilter(this);
        QTimer::singleShot(0, this, [this] {
            QGuiApplication::sync();  // the window system's events so far, delivered
            returnActivation_ = handOver_.isActive();
            // Where the window manager put it; a move from here on is the user's.
            placedAt_ = pos();
        });
    }
    return QWidget::eventFilter(watched, event);
}

void SideWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow() || !returnActivation_)
        return;
    returnActivation_ = handOver_.isActive();
    owner_->activateWindow();
    raise();  // above the owner, which its window manager may have raised with the activation
}
