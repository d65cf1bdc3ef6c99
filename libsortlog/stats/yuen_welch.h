#pragma once

#include <cstddef>
#include <optional>

#include "libsortlog/stats/intervals.h"
#include "libsortlog/stats/sample.h"

// The difference between two samples' (trimmed) means and its confidence
// interval by Yuen's test with Welch's degrees of freedom: each sample keeps
// its own spread, so the interval holds whether the two spread alike or not
// (a shift interval such as Hodges-Lehmann's assumes they do, and misses
// far more often than it says when a few noisy runs meet many quiet ones).
// Trimming a fifth from each end keeps a wild run or two from moving the
// means; the winsorized variances estimate the trimmed means' spread.

// The share trimmed from each end unless another is asked for: none, the
// comparison's. Welch's interval of the means kept to its level over run
// counts of 6 to 30 and spreads a quarter to four times each other's; a
// fifth trimmed, with only 6 runs, missed at some size in up to 23 % of
// simulated comparisons (docs/comparison.md).
constexpr double default_trim = 0.0;

// A sample's trimmed mean and what its standard error is made of.
struct trimmed_mean {
    double mean = 0.0;                 // of the values left after trimming
    double winsorized_variance = 0.0;  // divided by n - 1
    std::size_t kept = 0;              // kept_after_trimming
    // The squared standard error of the trimmed mean, Yuen's
    // (n - 1) s_w^2 / (h (h - 1)); NaN below two values kept.
    double squared_error = 0.0;
};

// NaN mean and variance for no values; trim in [0, 1/2).
trimmed_mean trimmed_mean_of(const sample& values, double trim = default_trim);

// The winsorized variance of the standard normal distribution at this
// trimming, Phi^-1(1 - trim) = c: (1 - 2 trim) - 2 c phi(c) + 2 trim c^2,
// 0.412 at a fifth. A winsorized variance over it is the variance of normal
// values that spread as much: the spread that power.h works with.
double normal_winsorized_variance(double trim = default_trim);

// The values of n that trimming keeps: h = n - 2g, g = floor(trim * n).
std::size_t kept_after_trimming(std::size_t n, double trim = default_trim);

// The fewest values a sample needs for the interval: two kept after trimming.
std::size_t fewest_for_yuen_welch(double trim = default_trim);

// The degrees of freedom of the interval, from each sample's squared error
// (a, b) and its own degrees of freedom (ka, kb): Welch-Satterthwaite's,
// guarded against the error of the variance ratio they rest on. Welch's come
// out large exactly when the sample that carries most of the error shows a
// small spread by chance, which is when the interval is already too narrow:
// with 6 runs against 30 of equal spread, some size's interval of 18 missed
// the truth in 8.6 % of simulated comparisons, against 5 % promised. Guarded,
// they are the least of Welch's and of what Welch's formula gives where the
// true ratio of the variances lies at either end of a variance_ratio_range
// confidence range around the one observed (F quantiles of ka and kb): 3.6 %
// there, and no cell of docs/comparison.md's table above its level.
constexpr double variance_ratio_range = 0.8;
double guarded_degrees_of_freedom(double a, double b, double ka, double kb);

struct yuen_welch_test {
    double difference = 0.0;  // after's trimmed mean less before's; NaN without both
    double standard_error = 0.0;
    double degrees_of_freedom = 0.0;  // guarded_degrees_of_freedom
    double p_value = 0.0;             // two-sided, of no difference; NaN where none
    // At the confidence asked for; none where either sample keeps fewer than
    // two values or the error is no number. Where neither sample varies the
    // interval is the difference alone.
    std::optional<interval> range;
};

yuen_welch_test yuen_welch(const sample& before, const sample& after,
                           double confidence = confidence_level, double trim = default_trim);
