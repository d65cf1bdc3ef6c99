#include "bench/cpu_placement.h"

#if defined(__linux__)
#include <sched.h>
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

#else

std::vector<int> allowed_cpus() { return {}; }

bool move_calling_thread_to(int, const std::vector<int>&) { return false; }

int current_cpu() { return -1; }

#endif
