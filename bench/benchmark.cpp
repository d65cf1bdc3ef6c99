/*
 * Runs the benchmark by opening the log for appending, running one trial per series size through
 * run_series, then printing the closing line and waiting for Enter. run_series turns a trial's
 * out-of-memory or thread-start exception into an exit status and stops there. A trial that
 * reports the log unusable also stops it. Otherwise the result is the code of the most recent
 * failing trial, or trial_passed.
 */
#include "benchmark.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>

#include "exit_status.h"
#include "log_report.h"
#include "memory.h"
#include "scheduler.h"
#include "series.h"
#include "trial.h"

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
        if (result == log_unusable) return log_unusable;
        // A later passing trial does not clear an earlier failure. With results 1 then 0 then 2,
        // the series returns 2.
        if (result != trial_passed) status = result;
    }
    return status;
}

int run_benchmark(program p) {
    log_file = std::fopen(log_file_name, "a");
    if (log_file == nullptr) {
        std::fprintf(stderr, "%s: cannot open '%s' for appending: %s\n", program_name(p),
                     log_file_name, std::strerror(errno));
        return log_unusable;
    }

    // This runs before the first trial, so every trial's allocations are made under these
    // settings.
    keep_freed_memory_in_process();
    const int status = run_series(p, [p](int n) { return run_trial(p, n); });
    // These three ended the series early, so the closing prompt is skipped and that status is
    // returned at once.
    if (status == log_unusable || status == out_of_memory || status == threads_unavailable) {
        return status;
    }

    // Flushed so that the prompt shows even when the output is a pipe.
    std::cout << closing_line(p) << std::flush;
    std::getchar();
    return status;
}
