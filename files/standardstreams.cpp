#include "standardstreams.h"

#include <cerrno>
#include <fcntl.h>

namespace files {

void holdClosedStandardStreams()
{
    // In order, so that each open takes the lowest free number: the closed one.
    for (int fd = 0; fd <= 2; ++fd)
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF)
            ::open("/dev/null", (fd == 0 ? O_WRONLY : O_RDONLY) | O_NOCTTY);
}

} // namespace files
