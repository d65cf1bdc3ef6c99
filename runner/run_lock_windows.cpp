// The Windows form of run_lock.h: LockFileEx on the lock file.
#include <windows.h>

#include <charconv>
#include <string>

#include "common/lock_place_windows.h"
#include "runner/run_lock.h"

namespace {

std::string last_error_text() {
    return "error " + std::to_string(GetLastError());
}

}  // namespace

std::string lock_path_of(const std::string& log_path) { return log_path + ".lock"; }

lock_attempt lock_log(const std::string& log_path) {
    lock_attempt attempt;
    const std::string path = lock_path_of(log_path);
    // Not inherited: a program run never holds it.
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        attempt.error = path + ": " + last_error_text();
        return attempt;
    }
    OVERLAPPED place = lock_place();
    if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &place) == 0) {
        if (GetLastError() == ERROR_LOCK_VIOLATION) {
            char text[32] = {};
            DWORD got = 0;
            if (ReadFile(file, text, sizeof text - 1, &got, nullptr) != 0 && got > 0) {
                std::from_chars(text, text + got, attempt.holder);
            }
            CloseHandle(file);
            return attempt;
        }
    }
    // Locked, or a file system without locks. The handle stays open, and the
    // lock with it, until sortrun ends.
    attempt.taken = true;
    const std::string pid = std::to_string(GetCurrentProcessId()) + "\r\n";
    DWORD written = 0;
    if (SetEndOfFile(file) != 0) {
        WriteFile(file, pid.data(), static_cast<DWORD>(pid.size()), &written, nullptr);
    }
    return attempt;
}
