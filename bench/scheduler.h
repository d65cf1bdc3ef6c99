#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include <oneapi/tbb/global_control.h>

// One trial's life of the TBB scheduler, with the automatic number of threads
// and the default stack size.

// The scheduler's worker threads could not all be started (a thread or
// process limit, or too little address space for a thread's stack). The
// parallel sort is then not timed at all: fewer threads would log a wrong
// speedup.
class threads_unavailable_error : public std::runtime_error {
public:
    explicit threads_unavailable_error(const std::string& reason) : std::runtime_error(reason) {}
};

// What the bring-up of the worker threads saw.
struct worker_bring_up {
    int threads = 0;  // of the arena, the calling thread among them
    int arrived = 0;  // threads that came up within the bound
    // Every thread was on a CPU that no other thread of the arena was on
    // (false where the platform cannot tell or has fewer CPUs than threads).
    bool on_distinct_cpus = false;
    // The placement's bound passed before every thread was on a CPU of its
    // own, and the start went on without it: a busy machine, more threads
    // than free CPUs. The threads are then where the kernel put them.
    bool placement_out_of_time = false;
    // The CPU each thread was last seen on, by its index in the arena; -1 where
    // unknown (no placement, or the thread never came).
    std::vector<int> cpus;
    double seconds = 0;  // from the start of the bring-up to its end
};

// Gives every thread of the arena a task and returns when all of them are up
// and, where the platform can tell, on CPUs of their own; or at its bounds.
// No thread is left pinned to a CPU.
worker_bring_up bring_up_workers();

// Brings the runtime and all its worker threads up, so that no timed sort pays
// for their start or runs while a new worker still shares its creator's CPU.
// Throws threads_unavailable_error when not every worker came up.
tbb::task_scheduler_handle start_scheduler();

// Lets the worker threads go and waits until they have exited, so that what
// follows (the next trial's serial sort, the closing prompt) runs in a
// single-threaded process.
void end_scheduler(tbb::task_scheduler_handle& scheduler);

// The scheduler for the length of one trial: started on construction, ended
// (its workers joined) on destruction, also when the check or the report of
// the trial throws.
class trial_scheduler {
public:
    trial_scheduler() : handle_(start_scheduler()) {}
    ~trial_scheduler() { end_scheduler(handle_); }
    trial_scheduler(const trial_scheduler&) = delete;
    trial_scheduler& operator=(const trial_scheduler&) = delete;

private:
    tbb::task_scheduler_handle handle_;
};
