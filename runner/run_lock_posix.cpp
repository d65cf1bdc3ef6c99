// The POSIX form of run_lock.h: flock on the lock file.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

#include "runner/run_lock.h"

std::string lock_path_of(const std::string& log_path) { return log_path + ".lock"; }

lock_attempt lock_log(const std::string& log_path) {
    lock_attempt attempt;
    const std::string path = lock_path_of(log_path);
    // Closed on exec: a program run, or one it leaves behind, never holds it.
    const int descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (descriptor == -1) {
        attempt.error = path + ": " + std::strerror(errno);
        return attempt;
    }
    int locked = 0;
    do {
        locked = flock(descriptor, LOCK_EX | LOCK_NB);
    } while (locked == -1 && errno == EINTR);
    if (locked == -1 && errno == EWOULDBLOCK) {
        char text[32] = {};
        const ssize_t got = pread(descriptor, text, sizeof text - 1, 0);
        if (got > 0) {
            std::from_chars(text, text + got, attempt.holder);
        }
        close(descriptor);
        return attempt;
    }
    // Locked, or a file system without locks. The descriptor stays open, and
    // the lock with it, until sortrun ends.
    attempt.taken = true;
    const std::string pid = std::to_string(getpid()) + '\n';
    const bool named = ftruncate(descriptor, 0) == 0 &&
                       pwrite(descriptor, pid.data(), pid.size(), 0) ==
                           static_cast<ssize_t>(pid.size());
    // A lock file that cannot name its holder still locks.
    static_cast<void>(named);
    return attempt;
}
