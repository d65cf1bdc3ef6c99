#include "bench/standard_descriptors.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#if defined(_WIN32)
#include <io.h>

#include <cstdint>
#else
#include <unistd.h>
#endif

#if defined(_WIN32)

const char* const null_device = "NUL";

namespace {

// The run-time library gives a descriptor it started without a standard
// handle the handle -2; one that is not open at all has -1.
bool descriptor_open(int descriptor) {
    const std::intptr_t handle = _get_osfhandle(descriptor);
    return handle != -1 && handle != -2;
}

int open_read_write(const char* path) { return _open(path, _O_RDWR); }

void move_descriptor(int from, int to) {
    _dup2(from, to);
    _close(from);
}

}  // namespace

#else

const char* const null_device = "/dev/null";

namespace {

bool descriptor_open(int descriptor) { return fcntl(descriptor, F_GETFD) != -1 || errno != EBADF; }

int open_read_write(const char* path) { return open(path, O_RDWR); }

void move_descriptor(int from, int to) {
    dup2(from, to);
    close(from);
}

}  // namespace

#endif

bool open_standard_descriptors(program p, const char* filler) {
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        if (descriptor_open(descriptor)) continue;
        const int opened = open_read_write(filler);
        if (opened == -1) {
            std::fprintf(stderr,
                         "%s: descriptor %d is closed and '%s' cannot be opened in its place: %s\n",
                         program_name(p), descriptor, filler, std::strerror(errno));
            return false;
        }
        // open takes the lowest free descriptor, which is this one as those
        // below are open; should it not (Windows keeps the closed ones
        // reserved), the copy puts it there.
        if (opened != descriptor) move_descriptor(opened, descriptor);
    }
    return true;
}
