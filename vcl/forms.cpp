/*
 * Runs the Qt event loop, turns escaping errors into error boxes, and gives the form its file
 * drops and outer bounds. An error is caught in CallHandler(), or failing that in notify(), and
 * both show it through HandleException() while the exception is still being handled. A drag is
 * accepted only while something is connected to fileDropped(), and the drop then emits that
 * signal. SetBounds() stores the wanted outer rectangle, and the first show after it starts the
 * correction for the frame.
 */
#include "forms.h"

#include "apptext.h"
#include "dialogs.h"
#include "message/error.h"

#include <QDropEvent>
#include <QMetaMethod>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <new>

TApplication *Application = nullptr;

// The last line of defence: an error that escapes an event handler without
// passing CallHandler still reaches the error box instead of ending the program.
class TApplication::QtApp : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (...) {
            HandleException();
            return false;
        }
    }
};

TApplication::TApplication(int &argc, char **argv)
    : app_(new QtApp(argc, argv))
{
    Application = this;
}

TApplication::~TApplication()
{
    Application = nullptr;
    delete app_;
}

void TApplication::Run()
{
    QApplication::exec();
}

void TApplication::Terminate()
{
    QApplication::quit();
}

void HandleException()
{
    ShowErrorMessage(message::withFullStop(message::currentErrorText()));
}

bool CallHandler(const std::function<void()> &handler)
{
    try {
        handler();
        return true;
    } catch (...) {
        HandleException();
        return false;
    }
}

QString DroppedLocalFile(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return {};
    for (const QUrl &url : data->urls())
        if (url.isLocalFile())
            return url.toLocalFile();
    return {};
}

void AcceptFileDrop(QDropEvent *event)
{
    if (!(event->possibleActions() & Qt::CopyAction)) {
        event->ignore();
        return;
    }
    // The source may propose a move, so the action is set to copy before the event is accepted.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

TForm::TForm(QWidget *parent)
    : QMainWindow(parent)
{
    setAcceptDrops(true);
}

bool TForm::takesDrops() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&TForm::fileDropped));
}

void TForm::dragEnterEvent(QDragEnterEvent *event)
{
    if (takesDrops() && !DroppedLocalFile(event->mimeData()).isEmpty())
        AcceptFileDrop(event);
}

void TForm::dragMoveEvent(QDragMoveEvent *event)
{
    if (takesDrops() && !DroppedLocalFile(event->mimeData()).isEmpty())
        AcceptFileDrop(event);
}

void TForm::dropEvent(QDropEvent *event)
{
    const QString file = DroppedLocalFile(event->mimeData());
    if (!takesDrops() || file.isEmpty())
        return;
    AcceptFileDrop(event);
    Q_EMIT fileDropped(file);
}

void TForm::SetBounds(int left, int top, int width, int height)
{
    bounds_ = QRect(left, top, width, height);
    fitted_ = false;
    setGeometry(bounds_);
}

void TForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Done once for each SetBounds(), so hiding and showing the window again does not undo a size
    // the user gave it.
    if (!fitted_ && bounds_.isValid()) {
        fitted_ = true;
        fitFrameToBounds(20);
    }
}

void TForm::fitFrameToBounds(int triesLeft)
{
    // A window manager reports the frame some time after the window is
    // mapped; without one there is no frame and the window keeps its size.
    const QSize frame = frameGeometry().size() - geometry().size();
    if (frame.isNull()) {
        // With 20 tries 25 ms apart, the wait for a frame ends after about half a second.
        if (triesLeft > 0)
            QTimer::singleShot(25, this, [this, triesLeft] { fitFrameToBounds(triesLeft - 1); });
        return;
    }
    if (isMaximized() || isMinimized() || isFullScreen())
        return;
    // resize() takes the size without the frame and move() the corner with it: bounds of 800 by
    // 600 and a frame of 10 by 30 give an inner size of 790 by 570.
    resize(bounds_.size() - frame);
    move(bounds_.topLeft());
}

#include "moc_forms.cpp"
