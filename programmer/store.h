#pragma once
// The user's configuration file, scrollhex/scrollhex.conf in the user's
// configuration folder ($XDG_CONFIG_HOME, ~/.config to start), and the
// programmer's settings in it. A file that cannot be read as settings, or a
// value that makes no sense, gives the default instead.

#include "settings.h"

#include <QSettings>

#include <memory>

namespace programmer {

// The configuration file; nullptr-free, but check isUsable() before reading.
std::unique_ptr<QSettings> openUserSettings();
// Whether `file` was read without a fault: a broken file is read as empty.
bool isUsable(const QSettings &file);

Settings loadSettings(QSettings &file);
void saveSettings(QSettings &file, const Settings &settings);

} // namespace programmer
