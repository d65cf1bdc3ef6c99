/*
 * Ignores SIGPIPE and SIGXFSZ where they are defined, so that failing writes return errors
 * instead.
 */
#include "bench/write_signals.h"

#include <csignal>

void ignore_write_signals() {
#if defined(SIGPIPE)
    std::signal(SIGPIPE, SIG_IGN);
#endif
#if defined(SIGXFSZ)
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}
