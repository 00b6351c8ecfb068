#pragma once
// The application object and the form.
//
// TApplication owns the event loop and the one place where a failed command
// ends: every handler runs through CallHandler, which shows an escaping error
// in the error box and lets the loop go on serving events. Handlers never
// catch their own failures.
//
// TForm is a QMainWindow whose size and position are those of the whole
// window, frame included, as far as the window manager lets us know them. A
// local file dropped onto it is fileDropped().

#include <QApplication>
#include <QMainWindow>
#include <functional>

class QDropEvent;
class QMimeData;

class TApplication {
public:
    TApplication(int &argc, char **argv);
    ~TApplication();
    TApplication(const TApplication &) = delete;
    TApplication &operator=(const TApplication &) = delete;

    void Run();
    void Terminate();

private:
    class QtApp;
    QtApp *app_;
};

extern TApplication *Application;

// Shows the error that is being handled in the error box (call it from a
// catch block).
void HandleException();

// Runs a handler; an error escaping it is shown in the error box. Returns
// whether the handler completed.
bool CallHandler(const std::function<void()> &handler);

// The first local file among the URLs a drag carries; "" when there is none.
QString DroppedLocalFile(const QMimeData *data);
// Takes a file drop as a copy: the file is read, and the source must never
// delete it as after a move.
void AcceptFileDrop(QDropEvent *event);

class TForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm(QWidget *parent = nullptr);

    void SetCaption(const QString &caption) { setWindowTitle(caption); }
    // Outer bounds, frame included.
    void SetBounds(int left, int top, int width, int height);

Q_SIGNALS:
    // A local file dropped onto the window. Unconnected, the window takes no
    // drops; a receiver runs its work through CallHandler, so that no error
    // crosses the signal.
    void fileDropped(const QString &fileName);

protected:
    void showEvent(QShowEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    bool takesDrops() const;
    void fitFrameToBounds(int triesLeft);

    QRect bounds_;
    bool fitted_ = false;
};
