#include "bench/tests/thread_probe.h"

#include <cstddef>

#if defined(_WIN32)
#include <windows.h>
// After windows.h, which it needs.
#include <tlhelp32.h>

#include <climits>
#else
#include <sched.h>

#include <filesystem>
#include <string>
#endif

#if defined(_WIN32)

namespace {

constexpr int mask_bits = static_cast<int>(sizeof(DWORD_PTR) * CHAR_BIT);

std::vector<int> cpus_of(DWORD_PTR mask) {
    std::vector<int> cpus;
    for (int cpu = 0; cpu < mask_bits; ++cpu) {
        if ((mask >> cpu & 1) != 0) cpus.push_back(cpu);
    }
    return cpus;
}

}  // namespace

std::vector<long long> thread_ids() {
    std::vector<long long> ids;
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return ids;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more != 0;
         more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID == GetCurrentProcessId()) ids.push_back(entry.th32ThreadID);
    }
    CloseHandle(snapshot);
    return ids;
}

// Windows has no call that reads a thread's mask; setting one returns the
// previous. Set to the process's mask, which is what the thread should have,
// and back.
std::vector<int> allowed_cpus_of(long long id) {
    DWORD_PTR process_mask = 0;
    DWORD_PTR system_mask = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process_mask, &system_mask) == 0) return {};
    const HANDLE thread = OpenThread(THREAD_SET_INFORMATION | THREAD_QUERY_INFORMATION, FALSE,
                                     static_cast<DWORD>(id));
    if (thread == nullptr) return {};
    const DWORD_PTR mask = SetThreadAffinityMask(thread, process_mask);
    if (mask != 0) SetThreadAffinityMask(thread, mask);
    CloseHandle(thread);
    return cpus_of(mask);
}

bool narrow_process_to(int cpu) {
    return SetProcessAffinityMask(GetCurrentProcess(), DWORD_PTR{1} << cpu) != 0;
}

#else

std::vector<long long> thread_ids() {
    std::vector<long long> ids;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        ids.push_back(std::stoll(task.path().filename().string()));
    }
    return ids;
}

std::vector<int> allowed_cpus_of(long long id) {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(static_cast<pid_t>(id), sizeof set, &set) != 0) return {};
    std::vector<int> cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(static_cast<std::size_t>(cpu), &set)) cpus.push_back(cpu);
    }
    return cpus;
}

// A new thread starts with its creator's set, so narrowing the one thread
// narrows all that come.
bool narrow_process_to(int cpu) {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(static_cast<std::size_t>(cpu), &one);
    return sched_setaffinity(0, sizeof one, &one) == 0;
}

#endif
