#include "libsortlog/io/temporary_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>

#include "common/blocking_stream.h"

namespace {

// The names of the temporary files that a signal which ends sortlog removes,
// as the handler reads them: fixed storage, each slot marked in use only once
// its name is whole. sortlog writes a chart and a page at most.
struct removal_slot {
    char name[4096];
    volatile std::sig_atomic_t in_use;
};
removal_slot removal_slots[4];

// The signals that end a process by default and that it can catch.
constexpr int ending_signals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM,   SIGALRM,
                                  SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF};

// Only async-signal-safe calls: unlink, sigaction, raise.
extern "C" void remove_and_end(int signal_number) {
    for (const removal_slot& slot : removal_slots) {
        if (slot.in_use != 0) unlink(slot.name);
    }
    // Ends as the signal would have, for the caller to see.
    struct sigaction by_default {};
    by_default.sa_handler = SIG_DFL;
    sigemptyset(&by_default.sa_mask);
    sigaction(signal_number, &by_default, nullptr);
    raise(signal_number);
}

// The handler takes a signal only where it would end sortlog as it is: one
// ignored (nohup's SIGHUP) or handled stays so.
void catch_ending_signals() {
    static bool caught = false;
    if (caught) return;
    caught = true;
    for (const int signal_number : ending_signals) {
        struct sigaction current {};
        if (sigaction(signal_number, nullptr, &current) != 0) continue;
        if (current.sa_handler != SIG_DFL || (current.sa_flags & SA_SIGINFO) != 0) continue;
        struct sigaction handler {};
        handler.sa_handler = remove_and_end;
        sigemptyset(&handler.sa_mask);
        for (const int other : ending_signals) sigaddset(&handler.sa_mask, other);
        sigaction(signal_number, &handler, nullptr);
    }
}

void remove_on_signals(const std::string& name) {
    if (name.size() >= sizeof removal_slot::name) return;
    catch_ending_signals();
    for (removal_slot& slot : removal_slots) {
        if (slot.in_use != 0) continue;
        std::memcpy(slot.name, name.c_str(), name.size() + 1);
        slot.in_use = 1;
        return;
    }
}

void forget_on_signals(const std::string& name) {
    for (removal_slot& slot : removal_slots) {
        if (slot.in_use != 0 && name == slot.name) {
            slot.in_use = 0;
            return;
        }
    }
}

std::string directory_of(const std::string& target) {
    const std::filesystem::path directory = std::filesystem::path(target).parent_path();
    return directory.empty() ? "." : directory.string();
}

// Holds the ending signals back while it lives, so that a file is not made
// or named without its name caught: they come once it ends.
class ending_signals_held {
public:
    ending_signals_held() {
        sigset_t held;
        sigemptyset(&held);
        for (const int signal_number : ending_signals) sigaddset(&held, signal_number);
        sigprocmask(SIG_BLOCK, &held, &before_);
    }
    ~ending_signals_held() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
    ending_signals_held(const ending_signals_held&) = delete;
    ending_signals_held& operator=(const ending_signals_held&) = delete;

private:
    sigset_t before_{};
};

}  // namespace

std::FILE* create_temporary_file(const std::string& target, std::string& name, bool nameless) {
    name.clear();
#if defined(O_TMPFILE)
    if (nameless) {
        const int descriptor =
            open(directory_of(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (descriptor >= 0) {
            std::FILE* file = fdopen(descriptor, "wb");
            if (file == nullptr) close_keeping_errno(descriptor);
            return file;
        }
        // Only a file system or a kernel without nameless files is worked
        // around: any other error is the named file's too.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return nullptr;
    }
#else
    static_cast<void>(nameless);
#endif
    const ending_signals_held held;
    std::FILE* file = create_named_beside(target, name);
    if (file != nullptr) remove_on_signals(name);
    return file;
}

int name_temporary_file(std::FILE* file, const std::string& target, std::string& name) {
    if (!name.empty()) return 0;
#if defined(O_TMPFILE) && defined(AT_EMPTY_PATH)
    const int descriptor = fileno(file);
    // Through /proc as any user may; AT_EMPTY_PATH asks for a privilege.
    const std::string open_file = "/proc/self/fd/" + std::to_string(descriptor);
    const ending_signals_held held;
    int error = 0;
    for (int tries = 0; tries < 100; ++tries) {
        const std::string beside = hidden_name_beside(target);
        if (linkat(AT_FDCWD, open_file.c_str(), AT_FDCWD, beside.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
            linkat(descriptor, "", AT_FDCWD, beside.c_str(), AT_EMPTY_PATH) == 0) {
            name = beside;
            remove_on_signals(name);
            return 0;
        }
        error = errno;
        if (error != EEXIST) break;
    }
    return error != 0 ? error : EIO;
#else
    static_cast<void>(file);
    static_cast<void>(target);
    return ENOTSUP;
#endif
}

void keep_temporary_file(const std::string& name) { forget_on_signals(name); }

void remove_temporary_file(const std::string& name) {
    if (name.empty()) return;
    const ending_signals_held held;
    unlink(name.c_str());
    forget_on_signals(name);
}
