#include "bench/scheduler.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <oneapi/tbb/parallel_sort.h>
#include <oneapi/tbb/task_arena.h>
#include <oneapi/tbb/tick_count.h>

#include "bench/cpu_placement.h"
#include "bench/tests/thread_probe.h"
#include "bench/trial.h"
#include "tests/scoped_log_file.h"

namespace {

// The threads of the process besides the scheduler's workers: the main thread
// and what the platform or the test framework keep (an emulator's own;
// GoogleTest's on Windows, which starts a thread to watch for the end of any
// thread that first leaves a trace, as here).
std::size_t threads_besides_workers() {
    SCOPED_TRACE("counting");
    return thread_ids().size();
}

// The thread count once ended workers are off the process's list, waiting up
// to a second for it to come down to `expected`. Linux clears a thread's id,
// which joining the thread waits for, a moment before it takes the thread off
// the list; under emulation that moment is long enough to see.
std::size_t threads_once_ended(std::size_t expected) {
    const tbb::tick_count start = tbb::tick_count::now();
    std::size_t count = thread_ids().size();
    while (count > expected && (tbb::tick_count::now() - start).seconds() < 1.0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        count = thread_ids().size();
    }
    return count;
}

TEST(scheduler, starts_every_worker_and_ends_with_none_left) {
    const std::size_t others = threads_besides_workers();
    for (int trial = 0; trial < 3; ++trial) {
        tbb::task_scheduler_handle scheduler = start_scheduler();
        EXPECT_EQ(static_cast<int>(thread_ids().size() - others) + 1,
                  tbb::this_task_arena::max_concurrency());

        std::vector<int> values = {5, 3, 9, 1, 7};
        tbb::parallel_sort(values.begin(), values.end());
        EXPECT_EQ(values, (std::vector<int>{1, 3, 5, 7, 9}));

        end_scheduler(scheduler);
        EXPECT_EQ(threads_once_ended(others), others) << "trial " << trial;
        EXPECT_FALSE(scheduler);
    }
}

// What follows a trial that throws (a report that runs out of memory) runs in
// a single-threaded process too: the trial's scheduler is ended on the way out.
TEST(scheduler, a_trial_that_throws_still_ends_its_workers) {
    const std::size_t others = threads_besides_workers();
    const scoped_log_file log(std::tmpfile());
    const auto throwing_sort = [](std::vector<point>& samples) {
        tbb::parallel_sort(samples.begin(), samples.end());
        throw std::bad_alloc();
    };
    EXPECT_THROW(run_trial_with(
                     program::velmora, 10000,
                     [](std::vector<point>& samples) { std::sort(samples.begin(), samples.end()); },
                     throwing_sort),
                 std::bad_alloc);
    EXPECT_EQ(threads_once_ended(others), others);
}

// On an idle machine every thread ends on a CPU of its own. On a busy one the
// placement's bound may pass first (the kernel keeps threads together where
// other processes leave room); the start then says so, and goes on. Either
// way every thread came, each was seen on one of the process's CPUs, and
// none is left pinned.
TEST(scheduler, puts_every_thread_on_a_cpu_of_its_own_or_says_it_ran_out_of_time) {
    const std::vector<int> process_cpus = allowed_cpus();
    if (process_cpus.size() < 2 || tbb::this_task_arena::max_concurrency() < 2) {
        GTEST_SKIP() << "needs two CPUs";
    }
    const std::size_t others = threads_besides_workers();
    for (int trial = 0; trial < 5; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        tbb::task_scheduler_handle scheduler{tbb::attach{}};
        const worker_bring_up seen = bring_up_workers();
        EXPECT_EQ(seen.arrived, seen.threads);
        EXPECT_EQ(seen.threads, tbb::this_task_arena::max_concurrency());
        EXPECT_NE(seen.on_distinct_cpus, seen.placement_out_of_time)
            << "placed, or out of time after " << seen.seconds << " s";
        ASSERT_EQ(static_cast<int>(seen.cpus.size()), seen.threads);
        for (const int cpu : seen.cpus) {
            EXPECT_TRUE(std::binary_search(process_cpus.begin(), process_cpus.end(), cpu))
                << "CPU " << cpu;
        }
        if (seen.on_distinct_cpus) {
            std::vector<int> cpus = seen.cpus;
            std::sort(cpus.begin(), cpus.end());
            EXPECT_EQ(std::adjacent_find(cpus.begin(), cpus.end()), cpus.end());
        }
        const std::vector<long long> ids = thread_ids();
        EXPECT_EQ(static_cast<int>(ids.size() - others) + 1, seen.threads);
        for (const long long id : ids)
            EXPECT_EQ(allowed_cpus_of(id), process_cpus) << "thread " << id;
        end_scheduler(scheduler);
    }
}

// More threads than CPUs: no thread can have a CPU of its own, and the start
// must neither wait for that nor fail. TBB takes its thread count from the
// CPUs it saw first, so the process is narrowed to one CPU after that.
TEST(scheduler, starts_and_the_trial_passes_on_fewer_cpus_than_threads) {
    const std::vector<int> process_cpus = allowed_cpus();
    if (process_cpus.size() < 2 || tbb::this_task_arena::max_concurrency() < 2) {
        GTEST_SKIP() << "needs two CPUs";
    }
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(
        {
            if (tbb::this_task_arena::max_concurrency() < 2 ||
                !narrow_process_to(process_cpus.front())) {
                std::_Exit(10);
            }
            const tbb::tick_count before = tbb::tick_count::now();
            tbb::task_scheduler_handle scheduler{tbb::attach{}};
            const worker_bring_up seen = bring_up_workers();
            const double seconds = (tbb::tick_count::now() - before).seconds();
            end_scheduler(scheduler);
            if (seen.arrived != seen.threads || seen.on_distinct_cpus) std::_Exit(11);
            if (seconds > 1.0) std::_Exit(12);

            const scoped_log_file log(std::tmpfile());
            std::_Exit(run_trial(program::velmora, 10000) == trial_passed ? 0 : 13);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
