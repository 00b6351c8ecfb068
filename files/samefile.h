#pragma once
// Whether two names stand for one regular file, so that a command can refuse
// to replace the file it reads.

#include <QByteArray>

namespace files {

// True when both names lead to the same regular file, through symlinks,
// hard links and descriptor names (/dev/stdin, /dev/fd/N); "-" stands for
// the descriptor given with the name. False when either is something else or
// does not exist.
bool sameRegularFile(const QByteArray &a, int dashA, const QByteArray &b, int dashB);

} // namespace files
