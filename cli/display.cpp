/*
 * Judges from the environment values passed in whether a window is worth trying, and words the
 * error for when none can open.
 */
#include "display.h"

#include <QByteArrayList>

namespace cli {

bool displayToTry(const QByteArray &platform, const QByteArray &display, const QByteArray &waylandDisplay)
{
    // "xcb:option=value" names xcb too.
    const bool x11 = platform.isEmpty() || platform.split(':').constFirst() == "xcb";
    // Platform "offscreen" passes with both displays empty; "xcb" or no platform needs either one.
    return !(x11 && display.isEmpty() && waylandDisplay.isEmpty());
}

QString noDisplayReason(const QByteArray &display, const QByteArray &waylandDisplay)
{
    // DISPLAY wins when both are set: ":0" with "wayland-0" reports ":0".
    const QByteArray named = display.isEmpty() ? waylandDisplay : display;
    if (named.isEmpty())
        return QStringLiteral("no display to open the window on (DISPLAY is not set); --export works without one");
    return QStringLiteral("cannot open display %1; --export works without one").arg(QString::fromLocal8Bit(named));
}

} // namespace cli
