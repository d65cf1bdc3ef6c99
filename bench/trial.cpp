/*
 * Builds a trial's two arrays, times both sorts through run_trial_with, then checks each result
 * and writes the log record, echoing to the console when the program does. check_and_report finds
 * the first fault with std::is_sorted_until and turns the outcome of the two writes into one exit
 * code, in which a log failure outranks a console failure.
 */
#include "bench/trial.h"

#include <oneapi/tbb/parallel_sort.h>

#include "bench/console_report.h"
#include "bench/log_report.h"

void fill_trial_arrays(std::size_t n, std::vector<point>& serial, std::vector<point>& parallel) {
    serial.reserve(n);
    parallel.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const point p{static_cast<double>(std::rand())};
        serial.push_back(p);
        parallel.push_back(p);
    }
}

int first_out_of_order(const std::vector<point>& samples) {
    // For {1, 3, 2}, is_sorted_until stops at the 2 and gives 2; an empty or sorted vector gives
    // its size, which check_and_report compares against n.
    return static_cast<int>(std::is_sorted_until(samples.begin(), samples.end()) - samples.begin());
}

int check_and_report(program p, const std::vector<point>& serial,
                     const std::vector<point>& parallel, double sequential_seconds,
                     double parallel_seconds) {
    const int n = static_cast<int>(serial.size());
    const bool echo = echoes_to_console(p);

    // A failure is shown before it is logged; its record is written even when
    // the console has failed, as the trial is finished.
    if (const int location = first_out_of_order(serial); location < n) {
        // With no console echo the failure counts as shown, so only the log write can change the
        // code.
        const bool shown = !echo || echo_checked(p, [&] { echo_serial_failure(location); });
        if (!log_serial_failure(p, location)) return log_unusable;
        return shown ? serial_sort_failed : console_unwritable;
    }
    if (const int location = first_out_of_order(parallel); location < n) {
        const bool shown = !echo || echo_checked(p, [&] { echo_parallel_failure(location); });
        if (!log_parallel_failure(p, location)) return log_unusable;
        return shown ? parallel_sort_failed : console_unwritable;
    }

    const double speedup = sequential_seconds / parallel_seconds;
    // A passing trial is logged first and echoed after, so a log failure returns before anything
    // reaches the console.
    if (!log_result(p, n, sequential_seconds, parallel_seconds, speedup)) return log_unusable;
    if (echo &&
        !echo_checked(p, [&] { echo_result(n, sequential_seconds, parallel_seconds, speedup); })) {
        return console_unwritable;
    }
    return trial_passed;
}

int run_trial(program p, int n) {
    return run_trial_with(
        p, n, [](std::vector<point>& samples) { std::sort(samples.begin(), samples.end()); },
        [](std::vector<point>& samples) { tbb::parallel_sort(samples.begin(), samples.end()); });
}
