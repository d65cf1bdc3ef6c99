#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <vector>

#include <oneapi/tbb/tick_count.h>

#include "bench/exit_status.h"
#include "bench/point.h"
#include "common/program.h"
#include "bench/scheduler.h"

// Sorts n rand() values with std::sort and the same values with
// tbb::parallel_sort, checks both, and reports the times or the first fault.
// Returns trial_passed, serial_sort_failed, parallel_sort_failed,
// log_unusable or console_unwritable; throws std::bad_alloc when the arrays
// do not fit and threads_unavailable_error when the scheduler's workers
// cannot start. The arrays and the scheduler live only for this call.
int run_trial(program p, int n);

// Index of the first element smaller than its predecessor; the size when the
// samples are in order. Equal neighbours are in order.
int first_out_of_order(const std::vector<point>& samples);

// Checks both arrays (the serial first; its fault hides a parallel one) and
// writes the record and, in tessik, the console text. Returns the trial's code,
// or log_unusable or console_unwritable when the record or the console text
// cannot be written.
int check_and_report(program p, const std::vector<point>& serial,
                     const std::vector<point>& parallel, double sequential_seconds,
                     double parallel_seconds);

// The trial's two arrays of n points: the same rand() values in the same
// order, one draw a point. Grown from reserved room, not made of default
// points and then overwritten: writing each element once is all it costs.
void fill_trial_arrays(std::size_t n, std::vector<point>& serial, std::vector<point>& parallel);

// run_trial with the sorts given: the real ones in the programs, faulty ones in
// tests of the failure paths. Each timed region holds the sort call alone.
template <typename serial_sort_fn, typename parallel_sort_fn>
int run_trial_with(program p, int n, serial_sort_fn serial_sort, parallel_sort_fn parallel_sort) {
    const auto size = static_cast<std::size_t>(n);
    std::vector<point> serial;
    std::vector<point> parallel;
    fill_trial_arrays(size, serial, parallel);

    const tbb::tick_count t0 = tbb::tick_count::now();
    serial_sort(serial);
    const tbb::tick_count t1 = tbb::tick_count::now();

    // Ended before the arrays are freed, as it was started after they were made.
    const trial_scheduler scheduler;

    const tbb::tick_count t2 = tbb::tick_count::now();
    parallel_sort(parallel);
    const tbb::tick_count t3 = tbb::tick_count::now();

    return check_and_report(p, serial, parallel, (t1 - t0).seconds(), (t3 - t2).seconds());
}
