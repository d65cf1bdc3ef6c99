/*
 * Starts a program with one Enter waiting on its standard input, optionally in a given directory
 * and with standard output and error appended to a file, then waits for it and reports how it
 * ended as a process_outcome. Windows and POSIX each have their own form of every function. The
 * flag that interrupted() reads is set only by the handler that watch_interrupts installs; on
 * POSIX that handler also passes SIGINT on to the child run_program records while it runs.
 * describe turns an outcome into text.
 */
#include "runner/process.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#endif

// A signal, a nonzero status or a failed start all count as failure.
bool succeeded(const process_outcome& outcome) {
    return outcome.how == process_outcome::ending::exited && outcome.code == 0;
}

namespace {

// Written only by the interrupt handlers; a volatile sig_atomic_t keeps the handler's single store
// well defined.
volatile std::sig_atomic_t interrupt_seen = 0;

}  // namespace

bool interrupted() { return interrupt_seen != 0; }

#if defined(_WIN32)

const char* const executable_suffix = ".exe";

namespace {

// GetLastError is read before any other call can change it; trailing newline, period and spaces
// go, so the text can follow 'path: ', and 'error N' stands in when the system has no message.
std::string last_error_text() {
    const DWORD code = GetLastError();
    char* text = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string result = length > 0 ? std::string(text, length) : "error " + std::to_string(code);
    LocalFree(text);
    while (!result.empty() && (result.back() == '\n' || result.back() == '\r' ||
                               result.back() == '.' || result.back() == ' ')) {
        result.pop_back();
    }
    return result;
}

// Every process on the console gets the console's Ctrl-C, the running
// program too, which ends by its own handling; sortrun only notes it.
BOOL WINAPI note_interrupt(DWORD event) {
    // Other events, such as closing the console, return FALSE and go on to the next handler; TRUE
    // keeps Ctrl-C and Ctrl-Break from ending sortrun.
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    interrupt_seen = 1;
    return TRUE;
}

process_outcome not_started(const std::string& why) {
    process_outcome outcome;
    outcome.error = why;
    return outcome;
}

// One argument as the C run-time library splits a command line: quoted, a
// quote escaped, and the backslashes before a quote doubled.
std::string quoted(const std::string& argument) {
    std::string text = "\"";
    std::size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        text.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        text += c;
    }
    text.append(backslashes * 2, '\\');
    return text + '"';
}

}  // namespace

process_outcome run_program(const std::vector<std::string>& command, const std::string& directory,
                            const std::string& output_path) {
    SECURITY_ATTRIBUTES inherited{};
    inherited.nLength = sizeof inherited;
    inherited.bInheritHandle = TRUE;

    // The Enter waits in the pipe, which ends after it.
    HANDLE input_read = nullptr;
    HANDLE input_write = nullptr;
    // Both ends are inheritable, but the write end is closed before CreateProcess, so the child
    // holds only the read end and meets end of input after the one Enter.
    if (!CreatePipe(&input_read, &input_write, &inherited, 0)) return not_started(last_error_text());
    DWORD written = 0;
    WriteFile(input_write, "\n", 1, &written, nullptr);
    CloseHandle(input_write);

    // Without a path the child gets sortrun's own handles; otherwise the file is created if
    // missing, written only at its end, and shared so others may read or append meanwhile.
    HANDLE output = output_path.empty()
                        ? nullptr
                        : CreateFileA(output_path.c_str(), FILE_APPEND_DATA,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (output == INVALID_HANDLE_VALUE) {
        const std::string why = output_path + ": " + last_error_text();
        CloseHandle(input_read);
        return not_started(why);
    }

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input_read;
    startup.hStdOutput = output != nullptr ? output : GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = output != nullptr ? output : GetStdHandle(STD_ERROR_HANDLE);
    std::string line;
    // Every argument is quoted, even plain ones; with no application name given, CreateProcess
    // takes the program from the first word.
    for (const std::string& argument : command) line += (line.empty() ? "" : " ") + quoted(argument);
    std::vector<char> command_line(line.begin(), line.end());
    command_line.push_back('\0');
    PROCESS_INFORMATION started{};
    const BOOL created =
        CreateProcessA(nullptr, command_line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                       directory.empty() ? nullptr : directory.c_str(), &startup, &started);
    const std::string why = created ? "" : last_error_text();
    // The parent's copies go either way; a started child keeps its own inherited ones.
    CloseHandle(input_read);
    if (output != nullptr) CloseHandle(output);
    if (!created) return not_started(why);

    // Whatever ends the child here, only its exit code is known, so every ending is recorded as an
    // exit.
    WaitForSingleObject(started.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(started.hProcess, &code);
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    process_outcome outcome;
    outcome.how = process_outcome::ending::exited;
    outcome.code = static_cast<int>(code);
    return outcome;
}

std::string describe(const process_outcome& outcome) {
    if (outcome.how == process_outcome::ending::not_started) {
        return "could not be started: " + outcome.error;
    }
    // The int made from the DWORD is negative for codes with the high bit set; casting back
    // recovers 0xC0000005 and the like for the test below.
    const auto code = static_cast<unsigned>(outcome.code);
    // An exception that ended the process (0xC0000005, an access violation)
    // is its exit status on Windows.
    if (code >= 0xC0000000U) {
        char text[32];
        std::snprintf(text, sizeof text, "exit status 0x%08X", code);
        return text;
    }
    return "exit status " + std::to_string(outcome.code);
}

void watch_interrupts() { SetConsoleCtrlHandler(note_interrupt, TRUE); }

bool standard_error_is_terminal() { return _isatty(_fileno(stderr)) != 0; }

// GetModuleFileNameA fills the whole buffer when the path does not fit, so the buffer doubles from
// MAX_PATH until a shorter length shows the path is whole.
std::string own_directory() {
    std::vector<char> path(MAX_PATH);
    for (;;) {
        const DWORD length =
            GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return "";
        if (length < path.size()) {
            const std::string whole(path.data(), length);
            const std::size_t slash = whole.find_last_of("\\/");
            return slash == std::string::npos ? "" : whole.substr(0, slash);
        }
        path.resize(path.size() * 2);
    }
}

#else

const char* const executable_suffix = "";

namespace {

// The program running now, for the interrupt handler to pass Ctrl-C on to.
std::atomic<pid_t> running_child{0};
// The signal handler reads it, which needs an atomic that never locks.
static_assert(std::atomic<pid_t>::is_always_lock_free);

// A Ctrl-C typed at the terminal reaches the program already, as it is in
// sortrun's process group; one sent to sortrun alone (kill -INT) is passed on.
extern "C" void note_interrupt(int) {
    interrupt_seen = 1;
    const pid_t child = running_child.load();
    // Zero outside a run, so nothing is sent once the program has been reaped.
    if (child > 0) kill(child, SIGINT);
}

process_outcome not_started(int error) {
    process_outcome outcome;
    outcome.error = std::strerror(error);
    return outcome;
}

bool close_on_exec(int descriptor) {
    return fcntl(descriptor, F_SETFD, FD_CLOEXEC) != -1;
}

}  // namespace

process_outcome run_program(const std::vector<std::string>& command, const std::string& directory,
                            const std::string& output_path) {
    // The Enter waits in the pipe before the program starts; the pipe ends
    // after it once both copies of the writing end are closed.
    int input[2];
    if (pipe(input) == -1) return not_started(errno);
    // dup2 makes descriptor 0 a copy without close-on-exec, so after exec the program holds the
    // pipe's read end just once.
    close_on_exec(input[0]);
    const char enter = '\n';
    const bool fed = write(input[1], &enter, 1) == 1;
    close(input[1]);
    // What went wrong between fork and exec comes back through this pipe,
    // which exec closes.
    int report[2];
    // With both report ends close-on-exec, a successful exec leaves no writer once the parent
    // closes its copy, and the read below sees end of file.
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
    // The child redirects input, output and error, changes directory, then execs; any failure
    // sends errno through the report pipe and exits with 127.
    if (child == 0) {
        if (dup2(input[0], 0) != -1 &&
            (output == -1 || (dup2(output, 1) != -1 && dup2(output, 2) != -1)) &&
            (directory.empty() || chdir(directory.c_str()) != -1)) {
            execvp(arguments[0], arguments.data());
        }
        const int error = errno;
        if (write(report[1], &error, sizeof error) < 0) _exit(127);
        _exit(127);
    }
    // Saved before close can change errno, for the failed-fork case.
    const int fork_error = errno;
    if (child > 0) running_child.store(child);
    close(input[0]);
    if (output != -1) close(output);
    close(report[1]);
    if (child == -1) {
        close(report[0]);
        return not_started(fork_error);
    }

    int exec_error = 0;
    ssize_t got = 0;
    // Blocks until exec closes the pipe or the child sends its errno; EINTR, which the SIGINT
    // handler can cause, is retried.
    do {
        got = read(report[0], &exec_error, sizeof exec_error);
    } while (got == -1 && errno == EINTR);
    close(report[0]);

    int status = 0;
    // The child is reaped even after a failed exec; then the exec errno, not its 127, is what gets
    // reported.
    while (waitpid(child, &status, 0) == -1 && errno == EINTR) {
    }
    running_child.store(0);
    if (got == static_cast<ssize_t>(sizeof exec_error)) return not_started(exec_error);
    process_outcome outcome;
    // Without WUNTRACED, waitpid reports only endings, so anything not signalled exited.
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
            // When strsignal gives no name, only the number is shown.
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
    sigaction(SIGINT, &action, nullptr);
}

bool standard_error_is_terminal() { return isatty(2) != 0; }

std::string own_directory() {
    std::vector<char> path(PATH_MAX);
    // readlink adds no terminator and cuts a long path silently, so a length filling the buffer
    // counts as failure, as does a system without /proc.
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) return "";
    const std::string whole(path.data(), static_cast<std::size_t>(length));
    return whole.substr(0, whole.find_last_of('/'));
}

#endif
