/*
 * Compares device and inode numbers, which stay the same whatever path or descriptor leads to the
 * file.
 */
#include "samefile.h"

#include <sys/stat.h>

namespace files {

namespace {

bool regularFile(const QByteArray &name, int dash, struct stat &st)
{
    const int status = name == "-" ? ::fstat(dash, &st) : ::stat(name.constData(), &st);
    return status == 0 && S_ISREG(st.st_mode);
}

} // namespace

bool sameRegularFile(const QByteArray &a, int dashA, const QByteArray &b, int dashB)
{
    struct stat first, second;
    // Each struct is read only after its call succeeded, as && stops at the first failure.
    return regularFile(a, dashA, first) && regularFile(b, dashB, second) && first.st_dev == second.st_dev
        && first.st_ino == second.st_ino;
}

} // namespace files
