/*
 * Reads files and standard input through one bounded loop, readAtMost, and turns the bytes into
 * editor text in two steps. textBytes checks the size and cuts at the first NUL; editorText then
 * converts line breaks and checks again. The functions that return text are built on those that
 * return bytes, so both report the same errors.
 */
#include "textread.h"

#include "files/fileerror.h"
#include "files/linebreaks.h"
#include "message/message.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {
namespace {

// Closes the descriptor on every way out, the throws after a successful open included.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() { if (fd_ >= 0) ::close(fd_); }
    int get() const { return fd_; }

private:
    int fd_;
};

QByteArray readAtMost(int fd, qsizetype limit, qsizetype sizeHint, const QByteArray &localName)
{
    QByteArray bytes;
    bytes.reserve(qMin(sizeHint, limit) + 1);
    char buf[64 * 1024];
    // With a limit of 10 the loop stops at 11 bytes: the extra one tells a file over the limit
    // from one that just fits. A read may return less than asked, so only 0 means the end.
    while (bytes.size() <= limit) {
        const ssize_t n = ::read(fd, buf, size_t(qMin<qsizetype>(sizeof buf, limit + 1 - bytes.size())));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw inOutError(errno, localName);
        }
        if (n == 0)
            break;
        bytes.append(buf, n);
    }
    return bytes;
}

// Text file bytes, read one past the editor's capacity at most, up to the first NUL.
QByteArray textBytes(QByteArray bytes, NulEnd *end)
{
    // Checked before the cut, so bytes after a NUL count towards the size too.
    message::checkMemoCapacity(bytes.size());
    const NulEnd found = nulEnd(bytes);
    if (end)
        *end = found;
    // nulByte counts from 1, so one less keeps just the bytes before the NUL.
    if (found.nulByte > 0)
        bytes.truncate(found.nulByte - 1);
    return bytes;
}

} // namespace

QByteArray readFileAtMost(const QByteArray &localName, qsizetype limit, FileKinds kinds)
{
    // Only regular files: then opening a FIFO must not wait for a writer.
    const int nonBlocking = kinds == FileKinds::RegularOnly ? O_NONBLOCK : 0;
    const Fd fd(::open(localName.constData(), O_RDONLY | O_NOCTTY | O_CLOEXEC | nonBlocking));
    if (fd.get() < 0)
        throw openError(errno, localName);
    // The open descriptor is examined rather than the name, so the answer holds for the very file
    // that is read.
    struct stat st;
    if (::fstat(fd.get(), &st) != 0)
        throw openError(errno, localName);
    // A folder can be opened for reading, so it has to be turned away here.
    if (S_ISDIR(st.st_mode))
        throw openError(EISDIR, localName);
    if (kinds == FileKinds::RegularOnly && !S_ISREG(st.st_mode))
        throw notRegularError(localName);
    // The size is only a hint for reserving memory; a file that grows meanwhile is still read up
    // to the limit.
    return readAtMost(fd.get(), limit, S_ISREG(st.st_mode) ? qsizetype(st.st_size) : 0, localName);
}

QByteArray readStandardInputAtMost(qsizetype limit)
{
    return readAtMost(STDIN_FILENO, limit, 0, "-");
}

QByteArray readTextFile(const QString &fileName, NulEnd *end)
{
    return readTextFile(QFile::encodeName(fileName), FileKinds::RegularOnly, end);
}

QByteArray readTextFile(const QByteArray &localName, FileKinds kinds, NulEnd *end)
{
    return editorText(readTextBytes(localName, kinds, end));
}

QByteArray readStandardInput(NulEnd *end)
{
    return editorText(readStandardInputBytes(end));
}

QByteArray readTextBytes(const QByteArray &localName, FileKinds kinds, NulEnd *end)
{
    return textBytes(readFileAtMost(localName, message::kMemoCapacity, kinds), end);
}

QByteArray readStandardInputBytes(NulEnd *end)
{
    return textBytes(readAtMost(STDIN_FILENO, message::kMemoCapacity, 0, "-"), end);
}

QByteArray editorText(const QByteArray &textBytes)
{
    QByteArray text = toEditorText(textBytes);
    // Lone breaks grow to two bytes, so a text that passed the first check can fail this one.
    message::checkMemoCapacity(text.size());
    return text;
}

} // namespace files
