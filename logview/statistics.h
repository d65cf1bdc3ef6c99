#pragma once

#include <cstddef>
#include <vector>

#include "logview/runs.h"

// The middle of the values (the mean of the two middle ones for an even
// count), leaving out NaN, which has no place in an order; NaN when nothing
// is left.
double median(std::vector<double> values);

// The quartiles of the values, NaN left out, by linear interpolation between
// the sorted values (R's and NumPy's default): the lower quartile sits a
// quarter of the way from the smallest to the largest. All NaN when nothing
// is left.
struct quartiles {
    double min = 0.0;
    double lower = 0.0;
    double median = 0.0;
    double upper = 0.0;
    double max = 0.0;
};
quartiles quartiles_of(std::vector<double> values);

// The sample standard deviation over the mean of the finite values: how far
// runs stray from each other, in proportion. NaN for fewer than two.
double coefficient_of_variation(const std::vector<double>& values);

// A size is noisy when its speedup varies by more than this between runs
// (coefficient of variation), or when any entry beats the ideal.
constexpr double noisy_variation = 0.10;

// Statistics of one size over all runs. The times and speedups come from the
// passing entries; each is NaN when the size has none.
struct size_summary {
    int size = 0;
    int runs = 0;  // runs with an entry at this size
    int failures = 0;
    double median_sequential_seconds = 0.0;
    double median_parallel_seconds = 0.0;
    double min_speedup = 0.0;
    double median_speedup = 0.0;
    double max_speedup = 0.0;
    double lower_quartile_speedup = 0.0;
    double upper_quartile_speedup = 0.0;
    double speedup_variation = 0.0;  // coefficient_of_variation of the speedups
    // Entries faster than the ideal, which only noise produces; -1 when the
    // ideal is unknown.
    int above_ideal = -1;
};

bool noisy(const size_summary& s);

struct run_summary {
    std::size_t entries = 0;
    std::size_t failures = 0;
    // The largest size the run passed at and its speedup; size 0 when none.
    int largest_size = 0;
    double speedup_at_largest = 0.0;
};

struct log_summary {
    std::vector<size_summary> sizes;  // one per size of the series, in order
    std::vector<run_summary> runs;    // in log order
};

// ideal_threads: the best speedup the hardware allows (its thread count); 0
// when unknown, which leaves above_ideal at -1.
log_summary summarise(const std::vector<log_run>& runs, const std::vector<int>& sizes,
                      unsigned ideal_threads = 0);

// What the default output shows of a log too long to list run by run, as
// indices into log_summary::runs.
struct runs_overview {
    int largest_size = 0;  // the largest size any run passed; 0 when none
    std::size_t passed_at_largest = 0;
    std::vector<std::size_t> lowest;         // slowest at largest_size first
    std::vector<std::size_t> highest;        // fastest first
    std::vector<std::size_t> with_failures;  // the first ones, in log order
    std::size_t failed_runs = 0;             // all runs with a failure
};

// At most extremes runs each way, and at most failures of the failed runs.
runs_overview overview_of_runs(const log_summary& summary, std::size_t extremes,
                               std::size_t failures);

// The passing records at each position of the series (size_count of them),
// in log order.
std::vector<std::vector<log_record>> passing_records_by_size(const std::vector<log_run>& runs,
                                                             std::size_t size_count);

// Aggregates of repeated measurements, computed the way Google Benchmark
// reports them: the standard deviation with n - 1, cv = stddev / mean, and
// the median of an even count the mean of the two middle values. A single
// value has stddev and cv 0; no values give NaN throughout.
struct repetition_aggregates {
    double mean = 0.0;
    double median = 0.0;
    double stddev = 0.0;
    double cv = 0.0;
};

repetition_aggregates aggregate_repetitions(const std::vector<double>& values);
