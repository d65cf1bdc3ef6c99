#pragma once

#include <cstddef>
#include <vector>

#include "libsortlog/stats/sample.h"
#include "libsortlog/stats/selection.h"

// Descriptive statistics of plain values. Nothing here knows of a log.

// The middle of the values (the mean of the two middle ones for an even
// count); NaN for no values.
double median(const sample& values);

// The quartiles of the values by linear interpolation between the sorted
// values (R's and NumPy's default): the lower quartile sits a quarter of the
// way from the smallest to the largest. All NaN for no values.
struct quartiles {
    double min = 0.0;
    double lower = 0.0;
    double median = 0.0;
    double upper = 0.0;
    double max = 0.0;
};
quartiles quartiles_of(const sample& values);

// The same statistics by selection (selection.h), for values that need no
// sort for anything else: the ranks each reads, and each of values in which
// select_ranks put at least those ranks in place. Equal to the above to the
// bit, as they read the same values in the same way.
std::vector<std::size_t> median_ranks(std::size_t n);
std::vector<std::size_t> quartile_ranks(std::size_t n);
double median_of_selected(const std::vector<double>& values);
quartiles quartiles_of_selected(const std::vector<double>& values);
// The median of values in any order; throws std::invalid_argument on NaN.
double median_by_selection(std::vector<double> values);
// The median of values too many to hold at once, found in passes over them
// (values_at_ranks); NaN for no values.
double median_in_passes(const value_passes& values);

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

// The interquartile range over the median of quartiles already found.
double spread_of(const quartiles& q);
