#pragma once
// An output file that is replaced only when all of it has been written.
//
//   OutputFile out(name);   // checks the name can be written; creates nothing visible
//   out.write(bytes);
//   out.commit();           // flushed to disk, then put in place of the old file
//
// A regular file (or a name that does not exist yet) is written to a
// temporary file beside it and renamed over it at commit, so a failure leaves
// the old file as it was and no partial file behind. A symlink keeps pointing
// where it did; its target is replaced. The old file's permission bits carry
// over; a new file gets 0666 less the umask. Where the folder takes no new
// file but the file itself may be written, it is written in place.
//
// Anything that is not a regular file (a device, a FIFO) is written directly
// and never replaced; a FIFO without a reader fails at once instead of
// waiting. Standard output, and a name for one of the process's open
// descriptors (/dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N), are
// written through that descriptor, which is left open: the file the shell
// opened is written as the shell opened it, appending after ">>".
//
// Every failure throws files::FileError with the errno of the call that
// failed and the name as given ("-" for standard output).

#include <QByteArray>
#include <QString>
#include <string>

struct stat;

namespace files {

// Where output goes: a file, or standard output.
struct OutputTarget {
    // A name as the user chose it.
    OutputTarget(const QString &fileName);
    // A name as the system spells it (a command line's bytes, valid UTF-8 or not).
    static OutputTarget named(const QByteArray &localName);
    static OutputTarget standardOutput();
    // A command line's output: "-" is standard output, anything else the
    // file of that name. The one place that reads "-" so.
    static OutputTarget argument(const QByteArray &localName);

    QByteArray localName;  // "-" for standard output
    bool toStandardOutput = false;

private:
    OutputTarget() = default;
};

class OutputFile {
public:
    explicit OutputFile(const OutputTarget &target);
    ~OutputFile();
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    void write(const QByteArray &bytes);
    void commit();

private:
    enum class Mode { Replace, InPlace, Direct };

    void openDescriptor(int fd);
    void openDevice();
    bool openReplacement(const struct stat *existing);
    void openInPlace();
    void fail(int error);
    void writeAll(const char *data, qint64 size, qint64 offset);

    QByteArray name_;  // as given, for errors
    std::string target_;
    std::string temp_;
    Mode mode_ = Mode::Replace;
    int fd_ = -1;
    qint64 written_ = 0;
};

} // namespace files
