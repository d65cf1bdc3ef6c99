#pragma once

#include <cstddef>
#include <vector>

#include "logview/samples.h"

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

// Moments of finite values, as the samples are. None overflows where its
// result is in range, however large the values.

// The arithmetic mean; NaN for no values.
double mean(const std::vector<double>& values);

// The sample standard deviation (divided by n - 1); NaN for fewer than two.
double standard_deviation(const std::vector<double>& values);

// The standard deviation over the size of the mean: how far the values
// stray from each other, in proportion. NaN for fewer than two.
double coefficient_of_variation(const std::vector<double>& values);

// A size is noisy when its speedup varies by more than this between runs
// (coefficient of variation), or when any entry beats the ideal.
constexpr double noisy_variation = 0.10;

// Statistics of one size over all runs. The times and speedups come from the
// samples; each is NaN when the size has none.
struct size_summary {
    int size = 0;
    int runs = 0;  // runs with a sample or a failure at this size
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
    std::size_t entries = 0;  // samples and failures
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
log_summary summarise(const log_samples& samples, unsigned ideal_threads = 0);
