// The POSIX form of process.h.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__linux__)
#include <sched.h>
#endif

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "runner/process.h"

const char* const executable_suffix = "";

namespace {

// The first of SIGINT, SIGTERM and SIGHUP that came, or 0.
volatile std::sig_atomic_t interrupt_seen = 0;

// The process group of the program running now, for the handler to pass the
// signal on to.
std::atomic<pid_t> running_group{0};
static_assert(std::atomic<pid_t>::is_always_lock_free);

// The program runs in a group of its own, out of the terminal's reach: a
// Ctrl-C typed there reaches sortrun alone, which passes it on to the whole
// group, as it does a signal sent to sortrun by kill.
extern "C" void note_interrupt(int signal) {
    if (interrupt_seen == 0) interrupt_seen = signal;
    const pid_t group = running_group.load();
    if (group > 0) kill(-group, signal);
}

process_outcome not_started(int error) {
    process_outcome outcome;
    outcome.error = std::strerror(error);
    return outcome;
}

bool close_on_exec(int descriptor) {
    return fcntl(descriptor, F_SETFD, FD_CLOEXEC) != -1;
}

using steady_time = std::chrono::steady_clock;

steady_time::time_point grace_end() {
    return steady_time::now() + std::chrono::duration_cast<steady_time::duration>(
                                    std::chrono::duration<double>(interrupt_grace_seconds));
}

constexpr auto poll_pause = std::chrono::milliseconds(20);

double seconds_of(const timeval& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) * 1e-6;
}

// Waits for the program itself: without bound until an interrupt comes,
// then until `deadline`, after which its whole group is killed. wait4 tells
// the time it used, its children's that it waited for included.
int wait_for(pid_t child, rusage& usage) {
    int status = 0;
    while (!interrupted()) {
        if (wait4(child, &status, 0, &usage) == child) return status;
        if (errno != EINTR) return status;
    }
    const auto deadline = grace_end();
    for (;;) {
        const pid_t ended = wait4(child, &status, WNOHANG, &usage);
        if (ended == child || (ended == -1 && errno != EINTR)) return status;
        if (steady_time::now() >= deadline) break;
        std::this_thread::sleep_for(poll_pause);
    }
    kill(-child, SIGKILL);
    while (wait4(child, &status, 0, &usage) == -1 && errno == EINTR) {
    }
    return status;
}

// Whatever of the program's group is left once the program ended (a child
// it started and left behind) would write on after the run was judged: it
// is asked to end (an interrupt already asked), then killed at the bound.
void end_group(pid_t group) {
    if (kill(-group, 0) == -1) return;
    if (!interrupted()) kill(-group, SIGTERM);
    const auto deadline = grace_end();
    while (kill(-group, 0) == 0) {
        if (steady_time::now() >= deadline) {
            kill(-group, SIGKILL);
            return;
        }
        std::this_thread::sleep_for(poll_pause);
    }
}

}  // namespace

int interrupting_signal() { return interrupt_seen; }

std::string interrupt_name(int signal) {
    switch (signal) {
        case SIGINT: return "Ctrl-C";
        case SIGTERM: return "SIGTERM";
        case SIGHUP: return "SIGHUP";
        default: return "signal " + std::to_string(signal);
    }
}

void open_standard_descriptors() {
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
        // open takes the lowest free descriptor: this one.
        if (open("/dev/null", O_RDWR) != descriptor) return;
    }
}

namespace {

#if defined(__linux__)
using cpu_mask = cpu_set_t;

// The mask made before fork: CPU_SET may not be async-signal-safe.
bool make_mask(const std::vector<unsigned>& cpus, cpu_mask& mask) {
    CPU_ZERO(&mask);
    for (const unsigned cpu : cpus) {
        if (cpu >= CPU_SETSIZE) return false;
        CPU_SET(cpu, &mask);
    }
    return true;
}

bool apply_mask(const cpu_mask& mask) { return sched_setaffinity(0, sizeof mask, &mask) == 0; }
#else
struct cpu_mask {};

bool make_mask(const std::vector<unsigned>& cpus, cpu_mask&) { return cpus.empty(); }

bool apply_mask(const cpu_mask&) { return false; }
#endif

}  // namespace

process_outcome run_program(const std::vector<std::string>& command, const std::string& directory,
                            const std::string& output_path, const std::vector<unsigned>& cpus) {
    cpu_mask mask{};
    if (!make_mask(cpus, mask)) {
        process_outcome outcome;
        outcome.error = "its CPUs cannot be set on this system";
        return outcome;
    }
    // The Enter waits in the pipe before the program starts; the pipe ends
    // after it once both copies of the writing end are closed.
    int input[2];
    if (pipe(input) == -1) return not_started(errno);
    close_on_exec(input[0]);
    const char enter = '\n';
    const bool fed = write(input[1], &enter, 1) == 1;
    close(input[1]);
    // What went wrong between fork and exec comes back through this pipe,
    // which exec closes.
    int report[2];
    if (!fed || pipe(report) == -1 || !close_on_exec(report[0]) || !close_on_exec(report[1])) {
        const int error = errno;
        close(input[0]);
        return not_started(error);
    }
    const int output = output_path.empty()
                           ? -1
                           : open(output_path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (output == -1 && !output_path.empty()) {
        const int error = errno;
        close(input[0]);
        close(report[0]);
        close(report[1]);
        process_outcome outcome = not_started(error);
        outcome.error = output_path + ": " + outcome.error;
        return outcome;
    }

    // Built before fork: the child may only make async-signal-safe calls.
    std::vector<std::vector<char>> words;
    for (const std::string& argument : command) {
        words.emplace_back(argument.begin(), argument.end());
        words.back().push_back('\0');
    }
    std::vector<char*> arguments;
    arguments.reserve(words.size() + 1);
    for (std::vector<char>& word : words) arguments.push_back(word.data());
    arguments.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        if (setpgid(0, 0) != -1 && dup2(input[0], 0) != -1 &&
            (output == -1 || (dup2(output, 1) != -1 && dup2(output, 2) != -1)) &&
            (directory.empty() || chdir(directory.c_str()) != -1) &&
            (cpus.empty() || apply_mask(mask))) {
            execvp(arguments[0], arguments.data());
        }
        const int error = errno;
        if (write(report[1], &error, sizeof error) < 0) _exit(127);
        _exit(127);
    }
    const int fork_error = errno;
    if (child > 0) {
        // Made here too, so that the group is there whichever of the two
        // runs first.
        setpgid(child, child);
        running_group.store(child);
        // An interrupt that came before the group could be told of.
        if (interrupt_seen != 0) kill(-child, interrupt_seen);
    }
    close(input[0]);
    if (output != -1) close(output);
    close(report[1]);
    if (child == -1) {
        close(report[0]);
        return not_started(fork_error);
    }

    int exec_error = 0;
    ssize_t got = 0;
    do {
        got = read(report[0], &exec_error, sizeof exec_error);
    } while (got == -1 && errno == EINTR);
    close(report[0]);

    rusage usage{};
    const int status = wait_for(child, usage);
    end_group(child);
    running_group.store(0);
    if (got == static_cast<ssize_t>(sizeof exec_error)) return not_started(exec_error);
    process_outcome outcome;
    outcome.cpu_seconds = seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime);
    if (WIFSIGNALED(status)) {
        outcome.how = process_outcome::ending::signalled;
        outcome.code = WTERMSIG(status);
    } else {
        outcome.how = process_outcome::ending::exited;
        outcome.code = WEXITSTATUS(status);
    }
    return outcome;
}

std::string describe(const process_outcome& outcome) {
    switch (outcome.how) {
        case process_outcome::ending::not_started:
            return "could not be started: " + outcome.error;
        case process_outcome::ending::signalled: {
            const char* name = strsignal(outcome.code);
            return "ended by signal " + std::to_string(outcome.code) +
                   (name != nullptr ? std::string(" (") + name + ')' : std::string());
        }
        case process_outcome::ending::exited:
            break;
    }
    return "exit status " + std::to_string(outcome.code);
}

void watch_interrupts() {
    struct sigaction action {};
    action.sa_handler = note_interrupt;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: the wait for the program goes on by its own loop.
    action.sa_flags = 0;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

bool standard_error_is_terminal() { return isatty(2) != 0; }

int terminal_width() {
    if (const char* columns = std::getenv("COLUMNS")) {
        const char* end = columns + std::strlen(columns);
        int width = 0;
        const auto [at, error] = std::from_chars(columns, end, width);
        if (error == std::errc() && at == end && width > 0) return width;
    }
    winsize size{};
    if (ioctl(2, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
}

std::string find_on_search_path(const std::string& name) {
    const char* path = std::getenv("PATH");
    // execvp's search path when PATH is unset.
    const std::string directories = path != nullptr ? path : "/bin:/usr/bin";
    std::size_t from = 0;
    for (;;) {
        const std::size_t colon = directories.find(':', from);
        std::string directory = directories.substr(from, colon - from);
        if (directory.empty()) directory = ".";
        std::string candidate = directory;
        candidate += '/';
        candidate += name;
        struct stat status {};
        if (stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
            access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        if (colon == std::string::npos) return "";
        from = colon + 1;
    }
}

std::string own_directory() {
    std::vector<char> path(PATH_MAX);
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) return "";
    const std::string whole(path.data(), static_cast<std::size_t>(length));
    return whole.substr(0, whole.find_last_of('/'));
}

long long own_process_id() { return static_cast<long long>(getpid()); }
