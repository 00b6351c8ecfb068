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
    FileError(const QString &text, int errorCode, QByteArray localName, QString reason = {})
        : Error(text), errorCode_(errorCode), localName_(std::move(localName)), reason_(std::move(reason))
    {
    }
    // errno of the call that failed; 0 when the system gave none.
    int errorCode() const { return errorCode_; }
    const QByteArray &localName() const { return localName_; }
    // Why, for after the file's name: the program's own words where it has
    // them ("Not a regular file"), else the system's (strerror), else text().
    QString reason() const;

private:
    int errorCode_;
    QByteArray localName_;
    QString reason_;
};

// A failed write or read, its text chosen by the condition the code stands
// for: "Invalid filename", "File access denied", "Too many open files",
// else "I/O error N".
FileError inOutError(int errorCode, const QByteArray &localName = {});

// A file that cannot be opened for reading: "Cannot open file <absolute name>".
FileError openError(int errorCode, const QByteArray &localName);
// The same for a file that was to be a regular file and is not (a FIFO, a
// device); its reason is "Not a regular file".
FileError notRegularError(const QByteArray &localName);

} // namespace files
