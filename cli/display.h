#pragma once
// Whether the window can be tried at all, and the line that says it cannot
// open. Pure: the caller reads the environment.

#include <QByteArray>
#include <QString>

namespace cli {

// False when Qt would look for an X display (no platform chosen in
// QT_QPA_PLATFORM, or xcb) and neither DISPLAY nor WAYLAND_DISPLAY is set.
bool displayToTry(const QByteArray &platform, const QByteArray &display, const QByteArray &waylandDisplay);

// Why the window cannot open, to follow "scrollhex: ": the display that
// could not be opened, or that none is set.
QString noDisplayReason(const QByteArray &display, const QByteArray &waylandDisplay);

} // namespace cli
