#include "bench/process_setup.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

bool open_standard_descriptors(program p, const char* filler) {
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
        const int opened = open(filler, O_RDWR);
        if (opened == -1) {
            std::fprintf(stderr,
                         "%s: descriptor %d is closed and '%s' cannot be opened in its place: %s\n",
                         program_name(p), descriptor, filler, std::strerror(errno));
            return false;
        }
        // open takes the lowest free descriptor, which is this one as those
        // below are open; should it not, the copy puts it there.
        if (opened != descriptor) {
            dup2(opened, descriptor);
            close(opened);
        }
    }
    return true;
}

void ignore_write_signals() {
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}
