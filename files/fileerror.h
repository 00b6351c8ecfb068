#pragma once
// A failed file operation: the system's error code and the file's name as it
// was given ("-" for standard input or output), so that each front end can
// say it in its own form: the window's error box its text, the command line
// "scrollhex: NAME: REASON".

#include "message/error.h"

#include <QByteArray>

namespace files {

class FileError : public message::Error {
public:
    FileError(const QString &text, int errorCode, QByteArray localName)
        : Error(text), errorCode_(errorCode), localName_(std::move(localName))
    {
    }
    // errno of the call that failed; 0 when the system gave none.
    int errorCode() const { return errorCode_; }
    const QByteArray &localName() const { return localName_; }

private:
    int errorCode_;
    QByteArray localName_;
};

// A failed write or read, its text chosen by the condition the code stands
// for: "Invalid filename", "File access denied", "Too many open files",
// else "I/O error N".
FileError inOutError(int errorCode, const QByteArray &localName = {});

// A file that cannot be opened for reading: "Cannot open file <absolute name>".
FileError openError(int errorCode, const QByteArray &localName);

} // namespace files
