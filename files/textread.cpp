#include "textread.h"

#include "files/fileerror.h"
#include "files/linebreaks.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using files::inOutError;

namespace {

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

// Text file bytes, read one past the editor's capacity at most, as editor text.
QByteArray editorText(const QByteArray &bytes)
{
    CheckMemoCapacity(bytes.size());
    QByteArray text = toEditorText(bytes);
    CheckMemoCapacity(text.size());
    return text;
}

} // namespace

void CheckMemoCapacity(qsizetype textLength)
{
    if (textLength > kMemoCapacity)
        throw message::Error(QStringLiteral("Text exceeds memo capacity"));
}

QByteArray ReadRegularFile(const QByteArray &localName, qsizetype limit)
{
    // Non-blocking, so that opening a FIFO never waits for a writer.
    const Fd fd(::open(localName.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0)
        throw files::openError(errno, localName);
    struct stat st;
    if (::fstat(fd.get(), &st) != 0)
        throw files::openError(errno, localName);
    if (!S_ISREG(st.st_mode))
        throw files::openError(S_ISDIR(st.st_mode) ? EISDIR : EINVAL, localName);
    return readAtMost(fd.get(), limit, st.st_size, localName);
}

QByteArray ReadTextFile(const QString &fileName)
{
    return ReadTextFile(QFile::encodeName(fileName));
}

QByteArray ReadTextFile(const QByteArray &localName)
{
    return editorText(ReadRegularFile(localName, kMemoCapacity));
}

QByteArray ReadStandardInput()
{
    return editorText(readAtMost(STDIN_FILENO, kMemoCapacity, 0, "-"));
}
