#pragma once
// Errors are raised, not returned: a command that fails throws one of these,
// and the application's error display shows its Message.

#include <QString>
#include <exception>

class Exception : public std::exception {
public:
    explicit Exception(QString message) : Message(std::move(message)), utf8_(Message.toUtf8()) {}
    const char *what() const noexcept override { return utf8_.constData(); }

    QString Message;

private:
    QByteArray utf8_;
};

// A failed file operation; ErrorCode is the operating system's errno.
class EInOutError : public Exception {
public:
    EInOutError(QString message, int errorCode) : Exception(std::move(message)), ErrorCode(errorCode) {}
    int ErrorCode;
};

class EFOpenError : public Exception {
public:
    using Exception::Exception;
};

class EOutOfMemory : public Exception {
public:
    EOutOfMemory() : Exception(QStringLiteral("Out of memory")) {}
};

// The error for errno `code`, its text chosen by the condition it stands for.
EInOutError inOutError(int code);

// The error box's text for the error that is being handled, full stop
// included (call it from a catch block).
QString ExceptionText();
