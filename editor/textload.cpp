#include "textload.h"

#include "editor/linebreaks.h"
#include "editor/memo.h"
#include "hexread/hexread.h"
#include "vcl/sysutils.h"

#include <QFile>
#include <QFileInfo>
#include <QScrollBar>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {

Exception capacityError()
{
    return Exception(QStringLiteral("Text exceeds memo capacity"));
}

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() { if (fd_ >= 0) ::close(fd_); }
    int get() const { return fd_; }

private:
    int fd_;
};

QByteArray readAtMost(int fd, qsizetype limit, qsizetype sizeHint)
{
    QByteArray bytes;
    bytes.reserve(qMin(sizeHint, limit) + 1);
    char buf[64 * 1024];
    while (bytes.size() <= limit) {
        const ssize_t n = ::read(fd, buf, size_t(qMin<qsizetype>(sizeof buf, limit + 1 - bytes.size())));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw inOutError(errno);
        }
        if (n == 0)
            break;
        bytes.append(buf, n);
    }
    return bytes;
}

// A regular file's bytes, at most `limit` + 1 of them so that the caller can
// tell a file over its limit. The name is as the system spells it.
QByteArray readRegularFile(const QByteArray &localName, qsizetype limit)
{
    const EFOpenError cannotOpen(
        QStringLiteral("Cannot open file %1").arg(QFileInfo(QFile::decodeName(localName)).absoluteFilePath()));
    // Non-blocking, so that opening a FIFO never waits for a writer.
    const Fd fd(::open(localName.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat st;
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        throw cannotOpen;
    return readAtMost(fd.get(), limit, st.st_size);
}

// Text file bytes, read one past the editor's capacity at most, as editor text.
AnsiString editorText(const std::function<QByteArray()> &read)
{
    try {
        const QByteArray bytes = read();
        if (bytes.size() > kMemoCapacity)
            throw capacityError();
        AnsiString text = toEditorText(bytes);
        if (text.size() > kMemoCapacity)
            throw capacityError();
        return text;
    } catch (const std::bad_alloc &) {
        throw EOutOfMemory();
    }
}

} // namespace

AnsiString ReadTextFile(const QString &fileName)
{
    return ReadTextFile(QFile::encodeName(fileName));
}

AnsiString ReadTextFile(const QByteArray &localName)
{
    return editorText([&] { return readRegularFile(localName, kMemoCapacity); });
}

AnsiString ReadStandardInput()
{
    return editorText([] { return readAtMost(STDIN_FILENO, kMemoCapacity, 0); });
}

AnsiString ReadHexFile(const QString &fileName)
{
    try {
        const QByteArray bytes = readRegularFile(QFile::encodeName(fileName), kMaxHexFileBytes);
        if (bytes.size() > kMaxHexFileBytes)
            throw Exception(QStringLiteral("HEX file too large: more than %1 bytes").arg(kMaxHexFileBytes));
        AnsiString text = AnsiString::fromStdString(
            hexread::messageText(std::string_view(bytes.constData(), std::size_t(bytes.size()))));
        if (text.size() > kMemoCapacity)
            throw capacityError();
        return text;
    } catch (const std::bad_alloc &) {
        throw EOutOfMemory();
    }
}

void LoadText(TMemo &memo, const AnsiString &text)
{
    if (memo.Lines->HasText(text))
        return;
    memo.setUpdatesEnabled(false);
    memo.Lines->SetText(text);
    memo.moveCursor(QTextCursor::Start);
    memo.verticalScrollBar()->setValue(0);
    memo.setUpdatesEnabled(true);
}
