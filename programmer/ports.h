#pragma once
// The serial ports a programmer may sit on, and whether this user may open one.

#include <QString>
#include <QStringList>

#include <optional>

namespace programmer {

// /dev/serial/by-id/* (the names that stay when a device is plugged in
// elsewhere), /dev/ttyUSB* and /dev/ttyACM*, each sorted, then "usb".
// `dev` is /dev but for tests.
QStringList serialPorts(const QString &dev = QStringLiteral("/dev"));

// portPermissionText when `port` is a file this user may not read and
// write; nullopt otherwise (a port that is missing is avrdude's to say).
std::optional<QString> portPermissionProblem(const QString &port);

} // namespace programmer
