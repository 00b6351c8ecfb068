/*
 * Turns errno values into FileError objects that carry a full message, the code and the name's raw
 * bytes. inOutError words the message by the code, while the two open errors word it by the
 * absolute name.
 */
#include "fileerror.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

namespace files {

namespace {

QString inOutText(int code)
{
    switch (code) {
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("Invalid filename");
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return QStringLiteral("File access denied");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("Too many open files");
    default:
        return QStringLiteral("I/O error %1").arg(code);
    }
}

} // namespace

FileError inOutError(int errorCode, const QByteArray &localName)
{
    return FileError(inOutText(errorCode), errorCode, localName);
}

QString FileError::reason() const
{
    // The order matters: notRegularError passes code 0, so its own words must be found before the
    // code is looked at.
    if (!reason_.isEmpty())
        return reason_;
    return errorCode_ != 0 ? QString::fromLocal8Bit(std::strerror(errorCode_)) : text();
}

FileError openError(int errorCode, const QByteArray &localName)
{
    // The name is decoded for the message only; a relative one is completed from the current
    // folder, whether or not the file exists.
    const QString name = QFileInfo(QFile::decodeName(localName)).absoluteFilePath();
    return FileError(QStringLiteral("Cannot open file %1").arg(name), errorCode, localName);
}

FileError notRegularError(const QByteArray &localName)
{
    FileError opening = openError(0, localName);
    return FileError(opening.text(), 0, localName, QStringLiteral("Not a regular file"));
}

} // namespace files
