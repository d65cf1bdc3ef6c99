/*
 * Turns a nonblocking POSIX descriptor into a blocking stdio stream, and closes it on failure
 * without changing errno.
 */
#include "common/blocking_stream.h"

#if !defined(_WIN32)

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

void close_keeping_errno(int descriptor) {
    // close can set errno itself, which would hide the error from the fcntl or fdopen that failed.
    const int error = errno;
    close(descriptor);
    errno = error;
}

std::FILE* blocking_stream(int descriptor, const char* mode) {
    const int flags = fcntl(descriptor, F_GETFL);
    std::FILE* file = nullptr;
    if (flags >= 0 && fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == 0) {
        file = fdopen(descriptor, mode);
    }
    if (file == nullptr) close_keeping_errno(descriptor);
    return file;
}

#endif
