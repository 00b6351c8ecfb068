#include "fileerror.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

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

FileError openError(int errorCode, const QByteArray &localName)
{
    const QString name = QFileInfo(QFile::decodeName(localName)).absoluteFilePath();
    return FileError(QStringLiteral("Cannot open file %1").arg(name), errorCode, localName);
}

} // namespace files
