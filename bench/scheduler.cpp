#include "bench/scheduler.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/partitioner.h>
#include <oneapi/tbb/task_arena.h>
#include <oneapi/tbb/tick_count.h>

#include "bench/cpu_placement.h"

namespace {

// Long enough for a loaded machine to start a thread, short enough that a
// worker that never comes does not stall the run.
constexpr double arrival_limit_seconds = 2.0;

// A new worker starts on the CPU of the thread that created it, and the kernel
// moves it to an idle CPU only milliseconds later: a parallel sort shorter than
// that would run on one CPU. Moving each thread onto a CPU of its own takes
// well under a millisecond; past this bound (more threads than free CPUs) the
// start goes on without it.
constexpr double placement_limit_seconds = 0.05;

// Seams for a machine that only exists emulated, where every step is tens of
// times slower (scripts/cross-test many-cpus), read once:
// SORT_PLACEMENT_SECONDS replaces the placement's bound (a number of seconds
// above 0; anything else leaves the bound as it is), and with
// SORT_PLACEMENT_REPORT set each start of the scheduler writes where its
// threads ended up, how long that took and the bound, to standard error.
double placement_limit() {
    static const double limit = [] {
        const char* text = std::getenv("SORT_PLACEMENT_SECONDS");
        if (text == nullptr) return placement_limit_seconds;
        char* end = nullptr;
        const double seconds = std::strtod(text, &end);
        const bool valid = end != text && *end == '\0' && seconds > 0 && seconds <= 3600;
        return valid ? seconds : placement_limit_seconds;
    }();
    return limit;
}

bool placement_reported() {
    static const bool reported = std::getenv("SORT_PLACEMENT_REPORT") != nullptr;
    return reported;
}

void report_placement(const worker_bring_up& seen) {
    std::string cpus;
    for (const int cpu : seen.cpus) cpus += " " + std::to_string(cpu);
    std::fprintf(
        stderr, "placement: %d of %d threads up, on CPUs%s (%s) after %.6f s; bound %g s%s\n",
        seen.arrived, seen.threads, cpus.c_str(),
        seen.on_distinct_cpus ? "distinct" : "not distinct", seen.seconds, placement_limit(),
        seen.placement_out_of_time ? ", passed" : "");
}

constexpr int unknown_cpu = -1;

struct bring_up_state {
    int threads = 0;
    std::vector<int> cpus;  // the process's CPUs; placement only when each thread can have one
    std::atomic<int> arrived{0};
    std::vector<std::atomic<bool>> present;  // by the thread's index in the arena
    std::vector<std::atomic<int>> cpu_of;    // the CPU each thread was last seen on
    tbb::tick_count start = tbb::tick_count::now();

    bool placing() const { return static_cast<int>(cpus.size()) >= threads; }

    double seconds() const { return (tbb::tick_count::now() - start).seconds(); }

    bool all_arrived() const { return arrived.load() >= threads; }

    bool cpu_taken_by_other(int cpu, int slot) const {
        for (int other = 0; other < threads; ++other) {
            if (other != slot && cpu_of[static_cast<std::size_t>(other)].load() == cpu) return true;
        }
        return false;
    }

    bool on_distinct_cpus() const {
        for (int slot = 0; slot < threads; ++slot) {
            const int cpu = cpu_of[static_cast<std::size_t>(slot)].load();
            if (cpu == unknown_cpu || cpu_taken_by_other(cpu, slot)) return false;
        }
        return true;
    }

    int free_cpu(int slot) const {
        for (const int cpu : cpus) {
            if (!cpu_taken_by_other(cpu, slot)) return cpu;
        }
        return unknown_cpu;
    }
};

// The task each thread of the arena runs. It ends when every thread has
// arrived and sits on a CPU of its own, or at the bounds. A thread that runs a
// second task (because a worker never came) does not count twice.
void settle(bring_up_state& state) {
    const int slot = tbb::this_task_arena::current_thread_index();
    if (slot < 0 || slot >= state.threads ||
        state.present[static_cast<std::size_t>(slot)].exchange(true)) {
        return;
    }
    state.arrived.fetch_add(1);
    std::atomic<int>& my_cpu = state.cpu_of[static_cast<std::size_t>(slot)];
    if (state.placing()) {
        move_calling_thread_to(state.cpus[static_cast<std::size_t>(slot)], state.cpus);
    }
    for (;;) {
        if (state.placing()) my_cpu.store(current_cpu());
        const double elapsed = state.seconds();
        if (state.all_arrived()) {
            if (!state.placing() || state.on_distinct_cpus()) return;
            if (elapsed > placement_limit()) return;
            // The kernel put two threads together again: the later one moves.
            const int cpu = my_cpu.load();
            if (cpu != unknown_cpu && slot > 0 && state.cpu_taken_by_other(cpu, slot)) {
                const int free = state.free_cpu(slot);
                if (free != unknown_cpu) move_calling_thread_to(free, state.cpus);
            }
        } else if (elapsed > arrival_limit_seconds) {
            return;
        }
        std::this_thread::yield();
    }
}

}  // namespace

worker_bring_up bring_up_workers() {
    bring_up_state state;
    // TBB creates its workers lazily, when work first arrives. One task per
    // thread, each waiting for all the others, can only end once every worker
    // is up and has joined.
    state.threads = tbb::this_task_arena::max_concurrency();
    state.cpus = allowed_cpus();
    state.cpu_of = std::vector<std::atomic<int>>(static_cast<std::size_t>(state.threads));
    for (std::atomic<int>& cpu : state.cpu_of) cpu.store(unknown_cpu);
    state.present = std::vector<std::atomic<bool>>(static_cast<std::size_t>(state.threads));
    for (std::atomic<bool>& p : state.present) p.store(false);
    state.start = tbb::tick_count::now();
    tbb::parallel_for(
        0, state.threads, [&](int) { settle(state); }, tbb::simple_partitioner());

    worker_bring_up seen;
    seen.seconds = state.seconds();
    seen.threads = state.threads;
    seen.arrived = state.arrived.load();
    seen.on_distinct_cpus = state.placing() && state.on_distinct_cpus();
    seen.placement_out_of_time =
        state.placing() && !seen.on_distinct_cpus && seen.seconds > placement_limit();
    for (const std::atomic<int>& cpu : state.cpu_of) seen.cpus.push_back(cpu.load());
    return seen;
}

tbb::task_scheduler_handle start_scheduler() {
    tbb::task_scheduler_handle scheduler{tbb::attach{}};
    worker_bring_up seen;
    try {
        seen = bring_up_workers();
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        // TBB reports a thread it could not create by throwing from the work
        // that asked for it.
        throw threads_unavailable_error(e.what());
    }
    if (placement_reported()) report_placement(seen);
    if (seen.arrived < seen.threads) {
        throw threads_unavailable_error("only " + std::to_string(seen.arrived) + " of " +
                                        std::to_string(seen.threads) + " threads started");
    }
    return scheduler;
}

void end_scheduler(tbb::task_scheduler_handle& scheduler) {
    // Blocks until the workers have exited. It declines (returns false) only
    // when another part of the process still holds the scheduler; the handle
    // is then just released, which is all there is left to do.
    if (!tbb::finalize(scheduler, std::nothrow)) {
        scheduler.release();
    }
}
