/*
 * Sets SIGPIPE and SIGXFSZ to be ignored where the platform defines them, and ignore_write_signals
 * reuses ignore_file_size_signal for SIGXFSZ.
 */
#include "common/write_signals.h"

#include <csignal>

void ignore_write_signals() {
#if defined(SIGPIPE)
    std::signal(SIGPIPE, SIG_IGN);
#endif
    ignore_file_size_signal();
}

void ignore_file_size_signal() {
#if defined(SIGXFSZ)
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}
