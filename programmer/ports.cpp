/*
 * Builds the list of device names a programmer may be on, and turns a port's mode bits and owner
 * into a text saying why this user may not use it.
 */
#include "ports.h"

#include "settings.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace programmer {

QStringList serialPorts(const QString &dev)
{
    QStringList ports;
    // QDir::System is needed because device nodes are not regular files, so QDir::Files alone
    // would leave them out.
    const auto add = [&](const QString &folder, const QStringList &patterns) {
        const QDir dir(folder);
        for (const QString &name : dir.entryList(patterns, QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name))
            ports << dir.filePath(name);
    };
    add(dev + QStringLiteral("/serial/by-id"), {QStringLiteral("*")});
    add(dev, {QStringLiteral("ttyUSB*")});
    add(dev, {QStringLiteral("ttyACM*")});
    ports << QStringLiteral("usb");
    return ports;
}

std::optional<QString> portPermissionProblem(const QString &port)
{
    const QByteArray name = QFile::encodeName(port);
    struct stat status;
    if (!port.startsWith(QLatin1Char('/')) || ::stat(name.constData(), &status) != 0)
        return std::nullopt;
    // errno is read only after access() has failed. Failures other than EACCES give nullopt, since
    // neither text below would explain them.
    if (::access(name.constData(), R_OK | W_OK) == 0 || errno != EACCES)
        return std::nullopt;
    // A group is worth joining only where it may read and write the port.
    if ((status.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP)) {
        // getgrgid() returns null for an id without a name, and the number is then shown instead.
        const group *owners = ::getgrgid(status.st_gid);
        return portPermissionText(port, owners ? QString::fromLocal8Bit(owners->gr_name) : QString::number(status.st_gid));
    }
    const passwd *owner = ::getpwuid(status.st_uid);
    return portOwnerOnlyText(port, owner ? QString::fromLocal8Bit(owner->pw_name) : QString::number(status.st_uid),
                             unsigned(status.st_mode));
}

} // namespace programmer
