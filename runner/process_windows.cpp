// The Windows form of process.h.
#include <io.h>
#include <windows.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runner/process.h"

namespace {

// Set to SIGINT by note_interrupt when the console's Ctrl-C or Ctrl-Break comes, and read by
// interrupting_signal; it stays 0 until watch_interrupts installs the handler, and nothing resets
// it.
volatile std::sig_atomic_t interrupt_seen = 0;

}  // namespace

const char* const executable_suffix = ".exe";

namespace {

// Reads the calling thread's last error, so it must run before any other call that could change
// it; a code the system has no message for gives "error " followed by the number.
std::string last_error_text() {
    const DWORD code = GetLastError();
    char* text = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string result = length > 0 ? std::string(text, length) : "error " + std::to_string(code);
    LocalFree(text);
    // System messages end in a full stop and a line break; trimming any run of those characters
    // lets more words follow, as describe does after "could not be started: ".
    while (!result.empty() && (result.back() == '\n' || result.back() == '\r' ||
                               result.back() == '.' || result.back() == ' ')) {
        result.pop_back();
    }
    return result;
}

// Every process on the console gets the console's Ctrl-C, the running
// program too, which ends by its own handling; sortrun only notes it.
BOOL WINAPI note_interrupt(DWORD event) {
    // Returning FALSE passes other events, such as the console closing, on to the next handler;
    // Ctrl-Break is noted as SIGINT too, and TRUE keeps sortrun running.
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    interrupt_seen = SIGINT;
    return TRUE;
}

// A FILETIME is one 64-bit count in two 32-bit halves; joined, 15,000,000 units give 1.5 seconds.
double seconds_of(const FILETIME& time) {
    ULARGE_INTEGER value{};
    value.LowPart = time.dwLowDateTime;
    value.HighPart = time.dwHighDateTime;
    return static_cast<double>(value.QuadPart) * 1e-7;  // 100 ns units
}

// how stays not_started and cpu_seconds empty, the defaults of process_outcome.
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

namespace {

// The mask of the CPUs, within the process's processor group; false for a
// CPU beyond what one mask holds.
bool make_mask(const std::vector<unsigned>& cpus, DWORD_PTR& mask) {
    // Bit n stands for CPU n. A CPU beyond the mask's width fails the whole list rather than being
    // dropped, and an empty list leaves 0, which run_program never applies.
    mask = 0;
    for (const unsigned cpu : cpus) {
        if (cpu >= sizeof(DWORD_PTR) * CHAR_BIT) return false;
        mask |= static_cast<DWORD_PTR>(1) << cpu;
    }
    return true;
}

}  // namespace

process_outcome run_program(const std::vector<std::string>& command, const std::string& directory,
                            const std::string& output_path, const std::vector<unsigned>& cpus) {
    DWORD_PTR mask = 0;
    // Checked before any handle exists, so nothing needs closing on this failure.
    if (!make_mask(cpus, mask)) return not_started("its CPUs cannot be set on this system");
    // The pipe's reading end and the output file must be inheritable, since the child is created
    // with inheritance on and gets them as its standard handles.
    SECURITY_ATTRIBUTES inherited{};
    inherited.nLength = sizeof inherited;
    inherited.bInheritHandle = TRUE;

    // The Enter waits in the pipe, which ends after it.
    HANDLE input_read = nullptr;
    HANDLE input_write = nullptr;
    if (!CreatePipe(&input_read, &input_write, &inherited, 0)) return not_started(last_error_text());
    DWORD written = 0;
    // The single byte fits in the pipe's buffer, so this does not wait for a reader; with the
    // writing end closed, the child reads the Enter and then end of file.
    WriteFile(input_write, "\n", 1, &written, nullptr);
    CloseHandle(input_write);

    // OPEN_ALWAYS opens an existing file or creates it, and FILE_APPEND_DATA alone sends every
    // write to its end, so earlier runs' output stays.
    HANDLE output = output_path.empty()
                        ? nullptr
                        : CreateFileA(output_path.c_str(), FILE_APPEND_DATA,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    // A null handle means sortrun's own handles; only a failed CreateFileA gives
    // INVALID_HANDLE_VALUE.
    if (output == INVALID_HANDLE_VALUE) {
        const std::string why = output_path + ": " + last_error_text();
        CloseHandle(input_read);
        return not_started(why);
    }

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    // With STARTF_USESTDHANDLES all three handles are taken from here, hence sortrun's own output
    // and error when no path is given.
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input_read;
    startup.hStdOutput = output != nullptr ? output : GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = output != nullptr ? output : GetStdHandle(STD_ERROR_HANDLE);
    std::string line;
    // With no application name, CreateProcessA finds the program from the first quoted word of
    // this line.
    for (const std::string& argument : command) line += (line.empty() ? "" : " ") + quoted(argument);
    std::vector<char> command_line(line.begin(), line.end());
    command_line.push_back('\0');
    PROCESS_INFORMATION started{};
    // Created suspended when it gets CPUs of its own, so that its first
    // instruction, and TBB's count of them, already runs under the mask.
    const BOOL created = CreateProcessA(
        nullptr, command_line.data(), nullptr, nullptr, TRUE, cpus.empty() ? 0 : CREATE_SUSPENDED,
        nullptr, directory.empty() ? nullptr : directory.c_str(), &startup, &started);
    // The error text is read at once, before CloseHandle can replace the last error.
    std::string why = created ? "" : last_error_text();
    // The child has its own copies now; sortrun's are closed, so the pipe ends once the child's
    // copy closes.
    CloseHandle(input_read);
    if (output != nullptr) CloseHandle(output);
    if (!created) return not_started(why);
    // The suspended process has run nothing yet. If setting the mask or resuming fails, it is
    // ended and waited for, so no half-started program is left behind.
    if (!cpus.empty()) {
        if (SetProcessAffinityMask(started.hProcess, mask) == 0 ||
            ResumeThread(started.hThread) == static_cast<DWORD>(-1)) {
            why = "its CPUs could not be set: " + last_error_text();
            TerminateProcess(started.hProcess, 1);
            WaitForSingleObject(started.hProcess, INFINITE);
            CloseHandle(started.hThread);
            CloseHandle(started.hProcess);
            return not_started(why);
        }
    }

    // No bound on the wait: the console's Ctrl-C reaches the program directly, and it ends by its
    // own handling.
    WaitForSingleObject(started.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(started.hProcess, &code);
    process_outcome outcome;
    // Windows reports no separate signal ending, so an exception that ended the process also comes
    // back as its exit code.
    outcome.how = process_outcome::ending::exited;
    outcome.code = static_cast<int>(code);
    // The process's own times: Windows keeps no sum of its children's.
    FILETIME created_at{};
    FILETIME exited_at{};
    FILETIME kernel{};
    FILETIME user{};
    // When GetProcessTimes fails, cpu_seconds stays empty.
    if (GetProcessTimes(started.hProcess, &created_at, &exited_at, &kernel, &user) != 0) {
        outcome.cpu_seconds = seconds_of(kernel) + seconds_of(user);
    }
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    return outcome;
}

std::string describe(const process_outcome& outcome) {
    if (outcome.how == process_outcome::ending::not_started) {
        return "could not be started: " + outcome.error;
    }
    // Read as unsigned, because such codes are negative as int; the bits are kept, so the
    // comparison sees them as at least 0xC0000000.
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

// Adds note_interrupt to the console's handlers; the events it returns FALSE for go on to the
// default handling.
void watch_interrupts() { SetConsoleCtrlHandler(note_interrupt, TRUE); }

bool standard_error_is_terminal() { return _isatty(_fileno(stderr)) != 0; }

std::string own_directory() {
    std::vector<char> path(MAX_PATH);
    // A truncated path comes back with the buffer's full size as its length, so the buffer doubles
    // and the call repeats: 260 characters, then 520.
    for (;;) {
        const DWORD length =
            GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return "";
        if (length < path.size()) {
            const std::string whole(path.data(), length);
            const std::size_t slash = whole.find_last_of("\\/");
            // A path with no separator gives "", as does one that cannot be read.
            return slash == std::string::npos ? "" : whole.substr(0, slash);
        }
        path.resize(path.size() * 2);
    }
}

int interrupting_signal() { return interrupt_seen; }

std::string interrupt_name(int signal) {
    return signal == SIGINT ? "Ctrl-C" : "signal " + std::to_string(signal);
}

void open_standard_descriptors() {}

int terminal_width() {
    if (const char* columns = std::getenv("COLUMNS")) {
        char* end = nullptr;
        const long width = std::strtol(columns, &end, 10);
        // The upper bound keeps the long within int. "120" gives 120, while "120x", "" or "0" fall
        // through to the console's width.
        if (end != columns && *end == '\0' && width > 0 && width < 100000) {
            return static_cast<int>(width);
        }
    }
    CONSOLE_SCREEN_BUFFER_INFO console{};
    if (GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &console) != 0) {
        // The visible window's width, not the buffer's, which may be wider: Left 0 and Right 119
        // give 120.
        const int width = console.srWindow.Right - console.srWindow.Left + 1;
        if (width > 0) return width;
    }
    return 80;
}

std::string find_on_search_path(const std::string& name) {
    std::vector<char> path(MAX_PATH);
    for (;;) {
        // SearchPathA adds executable_suffix only to a name without an extension. When the buffer
        // is too small, it returns the size needed including the terminator, hence the resize to
        // length + 1 and the retry.
        const DWORD length = SearchPathA(nullptr, name.c_str(), executable_suffix,
                                         static_cast<DWORD>(path.size()), path.data(), nullptr);
        if (length == 0) return "";
        if (length < path.size()) return std::string(path.data(), length);
        path.resize(length + 1);
    }
}

long long own_process_id() { return static_cast<long long>(GetCurrentProcessId()); }
