#include "common/usable_cpus.h"

#if defined(__linux__)
#include <sched.h>
#elif defined(_WIN32)
#include <windows.h>

#include <bitset>
#include <climits>
#endif

#if defined(__linux__)

unsigned usable_cpu_count() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 0;
    const int count = CPU_COUNT(&set);
    return count > 0 ? static_cast<unsigned>(count) : 0U;
}

#elif defined(_WIN32)

// The mask covers the process's processor group only (up to 64 CPUs); on a
// process that spans several groups it reads as 0, and the caller falls back.
unsigned usable_cpu_count() {
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) == 0) return 0;
    return static_cast<unsigned>(
        std::bitset<sizeof(DWORD_PTR) * CHAR_BIT>(static_cast<unsigned long long>(process))
            .count());
}

#else

unsigned usable_cpu_count() { return 0; }

#endif
