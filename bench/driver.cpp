#include "bench/driver.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>

#include "bench/console_report.h"
#include "bench/exit_status.h"
#include "bench/log_report.h"
#include "bench/memory.h"
#include "bench/scheduler.h"
#include "common/series.h"
#include "bench/standard_descriptors.h"
#include "bench/trial.h"
#include "common/write_signals.h"

namespace {

// A trial's code that ends the series: no later trial could report itself.
bool stops_the_series(int result) { return result == log_unusable || result == console_unwritable; }

// Whether the series ran to its end, every trial passing or failing its check.
bool series_completed(int status) {
    return status == trial_passed || status == serial_sort_failed || status == parallel_sort_failed;
}

}  // namespace

int run_series(program p, const std::function<int(int)>& trial) {
    int status = trial_passed;
    for (const int n : series_sizes()) {
        int result = trial_passed;
        try {
            result = trial(n);
        } catch (const std::bad_alloc&) {
            // Every finished trial's record is already in the file.
            std::fprintf(stderr, "%s: not enough memory for the trial of %d points; stopping\n",
                         program_name(p), n);
            return out_of_memory;
        } catch (const threads_unavailable_error& e) {
            std::fprintf(stderr,
                         "%s: cannot start the worker threads for the trial of %d points: %s; "
                         "stopping\n",
                         program_name(p), n, e.what());
            return threads_unavailable;
        }
        if (stops_the_series(result)) return result;
        if (result != trial_passed) status = result;
    }
    return status;
}

int run_benchmark(program p) {
    ignore_write_signals();
    if (!open_standard_descriptors(p)) return log_unusable;
    log_file = std::fopen(log_file_name, "a");
    if (log_file == nullptr) {
        std::fprintf(stderr, "%s: cannot open '%s' for appending: %s\n", program_name(p),
                     log_file_name, std::strerror(errno));
        return log_unusable;
    }

    keep_freed_memory_in_process();
    const int status = run_series(p, [p](int n) { return run_trial(p, n); });
    if (!series_completed(status)) return status;

    // Flushed so that the prompt shows even when the output is a pipe, and
    // so that a console that cannot take it is known before the wait.
    if (!echo_checked(p, [p] { std::cout << closing_line(p) << std::flush; })) {
        return console_unwritable;
    }
    std::getchar();
    return status;
}
