#include "bench/cpu_placement.h"

#include <cstddef>

#if defined(__linux__)
#include <sched.h>
#elif defined(_WIN32)
#include <windows.h>

#include <climits>
#endif

#if defined(__linux__)

namespace {

cpu_set_t set_of(const std::vector<int>& cpus) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (const int cpu : cpus) CPU_SET(static_cast<std::size_t>(cpu), &set);
    return set;
}

}  // namespace

std::vector<int> allowed_cpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return {};
    std::vector<int> cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(static_cast<std::size_t>(cpu), &set)) cpus.push_back(cpu);
    }
    return cpus;
}

// A thread may only run on the CPUs of its set, so narrowing the set to one
// CPU moves the thread there before the call returns. Widening it again at
// once leaves the thread where it is, under the kernel's normal placement.
bool move_calling_thread_to(int cpu, const std::vector<int>& allowed) {
    const cpu_set_t one = set_of({cpu});
    const cpu_set_t all = set_of(allowed);
    const bool moved = sched_setaffinity(0, sizeof one, &one) == 0;
    const bool restored = sched_setaffinity(0, sizeof all, &all) == 0;
    return moved && restored;
}

int current_cpu() { return sched_getcpu(); }

#elif defined(_WIN32)

// Windows numbers CPUs within processor groups of up to 64, and a process
// starts in one of them. Its affinity mask covers that group only; on a
// machine whose process spans several groups the mask reads as empty, and
// the threads stay where Windows puts them.

namespace {

constexpr int mask_bits = static_cast<int>(sizeof(DWORD_PTR) * CHAR_BIT);

DWORD_PTR mask_of(const std::vector<int>& cpus) {
    DWORD_PTR mask = 0;
    for (const int cpu : cpus) mask |= DWORD_PTR{1} << cpu;
    return mask;
}

}  // namespace

std::vector<int> allowed_cpus() {
    DWORD_PTR process_mask = 0;
    DWORD_PTR system_mask = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process_mask, &system_mask) == 0) return {};
    std::vector<int> cpus;
    for (int cpu = 0; cpu < mask_bits; ++cpu) {
        if ((process_mask >> cpu & 1) != 0) cpus.push_back(cpu);
    }
    return cpus;
}

// As on Linux: a thread whose mask leaves out the CPU it runs on is moved off
// it before the call returns, and the wider mask set again at once leaves it
// where it now is.
bool move_calling_thread_to(int cpu, const std::vector<int>& allowed) {
    const HANDLE self = GetCurrentThread();
    const bool moved = SetThreadAffinityMask(self, mask_of({cpu})) != 0;
    const bool restored = SetThreadAffinityMask(self, mask_of(allowed)) != 0;
    return moved && restored;
}

int current_cpu() { return static_cast<int>(GetCurrentProcessorNumber()); }

#else

std::vector<int> allowed_cpus() { return {}; }

bool move_calling_thread_to(int, const std::vector<int>&) { return false; }

int current_cpu() { return -1; }

#endif
