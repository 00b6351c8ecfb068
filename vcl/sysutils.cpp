#include "sysutils.h"

#include <cerrno>

EInOutError inOutError(int code)
{
    switch (code) {
    case ENOENT:
    case ENOTDIR:
        return EInOutError(QStringLiteral("Invalid filename"), code);
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return EInOutError(QStringLiteral("File access denied"), code);
    case EMFILE:
    case ENFILE:
        return EInOutError(QStringLiteral("Too many open files"), code);
    default:
        return EInOutError(QStringLiteral("I/O error %1").arg(code), code);
    }
}
