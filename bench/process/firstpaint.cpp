// Preloaded (LD_PRELOAD) into a program to time its start-up, the program
// itself unchanged: the process ends as soon as its first window has been
// painted, so its run time is launch to visible window.
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdlib>

namespace {

class EndAtFirstPaint : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->isWindow() && !ending_) {
            ending_ = true;
            // After this round of painting, children included, has been flushed.
            QTimer::singleShot(0, [] { std::_Exit(0); });
        }
        return false;
    }

private:
    bool ending_ = false;
};

void install()
{
    QCoreApplication::instance()->installEventFilter(new EndAtFirstPaint);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(install)
