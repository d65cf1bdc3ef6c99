#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "libsortlog/stats/sample.h"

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

// That interval of the values' median; none where the rank is 0.
std::optional<interval> median_interval(const sample& values);

// The same of values in which select_ranks (selection.h) put at least
// median_interval_ranks(values.size(), rank) in place, rank as
// median_interval_rank gives it for their count.
std::vector<std::size_t> median_interval_ranks(std::size_t n, std::size_t rank);
std::optional<interval> median_interval_of_selected(const std::vector<double>& values,
                                                    std::size_t rank);
