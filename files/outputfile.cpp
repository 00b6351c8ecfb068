#include "outputfile.h"

#include "fileerror.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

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

// The descriptor a name stands for when it is an entry of this process's
// descriptor folder (/proc/self/fd/N, /dev/fd/N, which may not exist when N
// is not open); -1 for any other name.
int descriptorNamed(const std::string &path)
{
    const std::string base = baseOf(path);
    if (base.empty() || base.size() > 9 || base.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    char folder[PATH_MAX];
    if (!::realpath(dirOf(path).c_str(), folder))
        return -1;
    for (const char *own : {"/proc/self/fd", "/proc/thread-self/fd"}) {
        char ownFolder[PATH_MAX];
        if (::realpath(own, ownFolder) && std::strcmp(folder, ownFolder) == 0)
            return std::stoi(base);
    }
    return -1;
}

// Where a name finally leads, following symlinks: a descriptor of this
// process (/dev/stdout leads to /proc/self/fd/1), or the file's path (a
// dangling link gives the name it points at, which is then created).
struct Destination {
    int descriptor = -1;
    std::string path;
};

Destination follow(std::string path, const QByteArray &name)
{
    for (int hops = 0; hops < 40; ++hops) {
        const int descriptor = descriptorNamed(path);
        if (descriptor >= 0)
            return {descriptor, {}};
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return {-1, path};
        char buf[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), buf, sizeof buf - 1);
        if (n < 0)
            throw inOutError(errno, name);
        std::string link(buf, size_t(n));
        path = link.front() == '/' ? link : dirOf(path) + "/" + link;
    }
    throw inOutError(ELOOP, name);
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
    target.localName = "-";
    target.toStandardOutput = true;
    return target;
}

OutputTarget OutputTarget::argument(const QByteArray &localName)
{
    return localName == "-" ? standardOutput() : named(localName);
}

OutputFile::OutputFile(const OutputTarget &target)
    : name_(target.localName)
{
    if (target.toStandardOutput) {
        openDescriptor(STDOUT_FILENO);
        return;
    }
    if (name_.isEmpty())
        throw inOutError(ENOENT, name_);
    const Destination destination = follow(name_.toStdString(), name_);
    if (destination.descriptor >= 0) {
        openDescriptor(destination.descriptor);
        return;
    }
    target_ = destination.path;
    struct stat st;
    const bool exists = ::stat(target_.c_str(), &st) == 0;
    if (!exists && errno != ENOENT)
        throw inOutError(errno, name_);
    if (exists && !S_ISREG(st.st_mode))
        openDevice();
    else if (!openReplacement(exists ? &st : nullptr))
        openInPlace();
}

// Written through a copy of the descriptor: the open file the shell made, at
// its offset and in its mode, and commit() leaves the descriptor open.
void OutputFile::openDescriptor(int fd)
{
    mode_ = Mode::Direct;
    fd_ = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (fd_ < 0)
        throw inOutError(errno, name_);
}

// A device or FIFO is the destination itself: written to, never replaced,
// and never waiting for a reader to turn up.
void OutputFile::openDevice()
{
    mode_ = Mode::Direct;
    fd_ = ::open(target_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0)
        throw inOutError(errno, name_);
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
}

// A new file beside the target, renamed over it at commit. False when the
// folder takes no new file but the existing file may be written.
bool OutputFile::openReplacement(const struct stat *existing)
{
    if (existing) {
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
        if (existing && (error == EACCES || error == EPERM || error == EROFS))
            return false;
        throw inOutError(error, name_);
    }
    mode_ = Mode::Replace;
    const mode_t mode = existing ? (existing->st_mode & 07777) : (0666 & ~currentUmask());
    if (::fchmod(fd_, mode) != 0)
        fail(errno);
    if (existing && ::fchown(fd_, existing->st_uid, existing->st_gid) != 0) {
        // Only a privileged user can give the file back to its owner; the
        // content is what matters.
    }
    return true;
}

// Written over the old content, the space reserved first (in write()) so
// that a full disk fails before the old content is touched.
void OutputFile::openInPlace()
{
    mode_ = Mode::InPlace;
    fd_ = ::open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0)
        throw inOutError(errno, name_);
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

} // namespace files
