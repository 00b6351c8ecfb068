/*
 * Turns an errno code into an exception with a readable text, and the exception being handled into
 * the error box's sentence, each with a general text for the cases it does not name.
 */
#include "sysutils.h"

#include "vcl/apptext.h"

#include <new>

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

QString ExceptionText()
{
    QString message;
    try {
        // Rethrown to find its type, with Exception caught before its base std::exception. Outside
        // a catch block this would end the program.
        throw;
    } catch (const Exception &e) {
        message = e.Message;
    } catch (const std::bad_alloc &) {
        message = EOutOfMemory().Message;
    } catch (const std::exception &e) {
        message = QString::fromLocal8Bit(e.what());
    } catch (...) {
        message = QStringLiteral("Unknown error");
    }
    return withFullStop(message);
}
