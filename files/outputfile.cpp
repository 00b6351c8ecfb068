#include "outputfile.h"

#include "fileerror.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using files::inOutError;

namespace {

std::string dirOf(const std::string &path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseOf(const std::string &path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a name finally stands for, following symlinks (a dangling link
// gives the name it points at, which is then created).
std::string resolveLinks(std::string path)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        char buf[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), buf, sizeof buf - 1);
        if (n < 0)
            throw inOutError(errno, QByteArray::fromStdString(path));
        std::string link(buf, size_t(n));
        path = link.front() == '/' ? link : dirOf(path) + "/" + link;
    }
    throw inOutError(ELOOP, QByteArray::fromStdString(path));
}

mode_t currentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

} // namespace

OutputTarget::OutputTarget(const QString &fileName)
    : localName(QFile::encodeName(fileName))
{
}

OutputTarget OutputTarget::named(const QByteArray &localName)
{
    OutputTarget target;
    target.localName = localName;
    return target;
}

OutputTarget OutputTarget::standardOutput()
{
    OutputTarget target;
    target.toStandardOutput = true;
    return target;
}

OutputFile::OutputFile(const OutputTarget &target)
    : name_(target.localName)
{
    if (target.toStandardOutput) {
        mode_ = Mode::Direct;
        // A copy, so that commit() leaves the process's standard output open.
        fd_ = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
        if (fd_ < 0)
            throw inOutError(errno, name_);
        return;
    }
    if (target.localName.isEmpty())
        throw inOutError(ENOENT, name_);
    target_ = resolveLinks(target.localName.toStdString());

    struct stat st;
    const bool exists = ::stat(target_.c_str(), &st) == 0;
    if (!exists && errno != ENOENT)
        throw inOutError(errno, name_);

    if (exists && !S_ISREG(st.st_mode)) {
        // A device or FIFO is the destination itself: write to it, never
        // replace it, and never wait for a reader to turn up.
        mode_ = Mode::Direct;
        fd_ = ::open(target_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd_ < 0)
            throw inOutError(errno, name_);
        ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
        return;
    }

    if (exists) {
        // Renaming over a file the user may not write would get round its
        // protection; ask the system whether it may be written.
        const int probe = ::open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (probe < 0)
            throw inOutError(errno, name_);
        ::close(probe);
    }

    // Short enough for any name the folder can hold (NAME_MAX is 255 on Linux).
    temp_ = dirOf(target_) + "/." + baseOf(target_).substr(0, 200) + ".XXXXXX";
    fd_ = ::mkostemp(temp_.data(), O_CLOEXEC);
    if (fd_ < 0) {
        const int error = errno;
        temp_.clear();
        if (exists && (error == EACCES || error == EPERM || error == EROFS)) {
            // The folder takes no new file but the file itself is writable:
            // write it in place, reserving the space first so a full disk
            // fails before the old content is touched.
            mode_ = Mode::InPlace;
            fd_ = ::open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
            if (fd_ < 0)
                throw inOutError(errno, name_);
            return;
        }
        throw inOutError(error, name_);
    }
    const mode_t mode = exists ? (st.st_mode & 07777) : (0666 & ~currentUmask());
    if (::fchmod(fd_, mode) != 0)
        fail(errno);
    if (exists && ::fchown(fd_, st.st_uid, st.st_gid) != 0) {
        // Only a privileged user can give the file back to its owner; the
        // content is what matters.
    }
}

OutputFile::~OutputFile()
{
    if (fd_ >= 0)
        ::close(fd_);
    if (!temp_.empty())
        ::unlink(temp_.c_str());
}

void OutputFile::fail(int error)
{
    throw inOutError(error ? error : EIO, name_);
}

void OutputFile::writeAll(const char *data, qint64 size, qint64 offset)
{
    while (size > 0) {
        const ssize_t n = mode_ == Mode::InPlace ? ::pwrite(fd_, data, size_t(size), offset)
                                                 : ::write(fd_, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        if (n == 0)
            fail(ENOSPC);
        data += n;
        size -= n;
        offset += n;
    }
}

void OutputFile::write(const QByteArray &bytes)
{
    if (mode_ == Mode::InPlace) {
        const int error = ::posix_fallocate(fd_, written_, bytes.size());
        if (error != 0 && error != EOPNOTSUPP && error != EINVAL)
            fail(error);
    }
    writeAll(bytes.constData(), bytes.size(), written_);
    written_ += bytes.size();
}

void OutputFile::commit()
{
    if (mode_ == Mode::InPlace && ::ftruncate(fd_, written_) != 0)
        fail(errno);
    if (::fsync(fd_) != 0 && (mode_ != Mode::Direct || (errno != EINVAL && errno != EROFS)))
        fail(errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0)
        fail(errno);
    if (mode_ != Mode::Replace)
        return;
    if (::rename(temp_.c_str(), target_.c_str()) != 0)
        fail(errno);
    temp_.clear();
    // Make the rename itself durable; the file is in place either way.
    const int dir = ::open(dirOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}
