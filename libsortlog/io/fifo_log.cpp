#include "libsortlog/io/fifo_log.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#endif

#include <cerrno>

#include "common/blocking_stream.h"

#if defined(_WIN32)

std::FILE* open_fifo_log(const std::string& path, int /*patience_ms*/,
                         const std::function<void()>& /*waiting*/) {
    return std::fopen(path.c_str(), "rb");
}

#else

namespace {

// Until data comes, or the end: a writer that came and went. Linux does not
// count the end before any writer has come.
int poll_for_writer(int descriptor, int milliseconds) {
    pollfd ready{descriptor, POLLIN, 0};
    int result = 0;
    do {
        result = poll(&ready, 1, milliseconds);
    } while (result < 0 && errno == EINTR);
    return result;
}

}  // namespace

std::FILE* open_fifo_log(const std::string& path, int patience_ms,
                         const std::function<void()>& waiting) {
    // Opened without waiting, and held: a writer that comes meanwhile always
    // finds this reader, never one that has closed.
    const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return nullptr;
    int ready = poll_for_writer(descriptor, patience_ms);
    if (ready == 0) {
        if (waiting) waiting();
        ready = poll_for_writer(descriptor, -1);
    }
    if (ready < 0) {
        close_keeping_errno(descriptor);
        return nullptr;
    }
    return blocking_stream(descriptor, "rb");
}

#endif
