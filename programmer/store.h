#pragma once
// The user's configuration file, scrollhex/scrollhex.conf in the user's
// configuration folder ($XDG_CONFIG_HOME, ~/.config to start), and the
// programmer's settings in it. A file that cannot be read as settings, or a
// value that makes no sense, gives the default instead.

#include "avrdudeoutput.h"
#include "settings.h"

#include <QSettings>

#include <memory>
#include <optional>

namespace programmer {

// The configuration file; nullptr-free, but check isUsable() before reading.
// A scrollhex.ini that earlier versions wrote is copied to it when it is missing.
std::unique_ptr<QSettings> openUserSettings();
// Whether `file` was read without a fault: a broken file is read as empty.
bool isUsable(const QSettings &file);

// Whether the file holds programmer settings: a run chose them.
bool hasSettings(QSettings &file);
Settings loadSettings(QSettings &file);
void saveSettings(QSettings &file, const Settings &settings);

// The chosen part's memory as the settings dialog found it, so that the
// gauge has it at the start without running avrdude.
std::optional<PartMemory> loadPartMemory(QSettings &file);
void savePartMemory(QSettings &file, const std::optional<PartMemory> &part);

} // namespace programmer
