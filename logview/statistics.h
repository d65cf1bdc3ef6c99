#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "logview/samples.h"
#include "logview/suspects.h"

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

// The interquartile range over the median: how far the middle half of the
// values spreads, in proportion. Unlike the coefficient of variation, one
// wild value cannot inflate it. NaN for no values.
double robust_spread(const std::vector<double>& values);

// The value below which the standard normal distribution has probability p,
// 0 < p < 1.
double normal_quantile(double p);

// Every interval sortlog gives holds what it estimates with this probability.
constexpr double confidence_level = 0.95;

// A confidence interval, from low to high.
struct interval {
    double low = 0.0;
    double high = 0.0;
};

// The rank k of the distribution-free confidence interval of a median from
// its order statistics, [x(k), x(n + 1 - k)] of the n sorted values: the
// largest k with 1 - 2 P(Binomial(n, 1/2) <= k - 1) >= confidence, since the
// median lies below x(k) only when fewer than k values do. 0 where even
// [x(1), x(n)] falls short: below 6 values at 95 %.
std::size_t median_interval_rank(std::size_t n, double confidence = confidence_level);

// The fewest values from which median_interval_rank is not 0.
std::size_t fewest_for_a_median_interval(double confidence = confidence_level);

// That interval of the values' median, NaN left out; none where the rank is 0.
std::optional<interval> median_interval(std::vector<double> values);

// A size is noisy when the middle half of its speedups spreads over more than
// this of their median (robust_spread), or when it has suspect entries.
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
    double speedup_spread = 0.0;     // robust_spread of the speedups
    // Where the median speedup lies, with confidence_level; none below 6 samples.
    std::optional<interval> median_interval;
    // Suspect entries (suspects.h), also those --exclude-suspect set aside.
    int suspects = 0;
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
    // Every suspect entry, kept or set aside, in file order, and the rules
    // that judged them.
    std::vector<log_entry> suspects;
    suspect_share suspects_share;
    sample_rules rules;
};

log_summary summarise(const log_samples& samples);
