#include "libsortlog/stats/intervals.h"

#include <cmath>

double normal_quantile(double p) {
    // Bisection on the distribution function erfc(-z / sqrt 2) / 2, which
    // keeps its relative precision far into the lower tail; a hundred
    // halvings pin z down.
    double low = -40.0;
    double high = 40.0;
    for (int i = 0; i < 100; ++i) {
        const double z = (low + high) / 2;
        (std::erfc(-z / std::sqrt(2.0)) / 2 < p ? low : high) = z;
    }
    return (low + high) / 2;
}

std::size_t median_interval_rank(std::size_t n, double confidence) {
    // P(Binomial(n, 1/2) <= j), term by term in logarithms, which neither
    // overflow nor underflow at any n.
    const double dn = static_cast<double>(n);
    const double log_all = std::lgamma(dn + 1) - dn * std::log(2.0);
    double below = 0.0;
    std::size_t rank = 0;
    for (std::size_t j = 0; 2 * j < n; ++j) {
        const double dj = static_cast<double>(j);
        below += std::exp(log_all - std::lgamma(dj + 1) - std::lgamma(dn - dj + 1));
        if (1 - 2 * below < confidence) break;
        rank = j + 1;
    }
    return rank;
}

std::size_t fewest_for_a_median_interval(double confidence) {
    std::size_t n = 1;
    while (median_interval_rank(n, confidence) == 0) ++n;
    return n;
}

namespace {

template <typename sorted_values>
std::optional<interval> median_interval_in(const sorted_values& values, std::size_t k) {
    if (k == 0) return std::nullopt;
    return interval{values[k - 1], values[values.size() - k]};
}

}  // namespace

std::optional<interval> median_interval(const sample& values) {
    return median_interval_in(values, median_interval_rank(values.size()));
}

std::vector<std::size_t> median_interval_ranks(std::size_t n, std::size_t rank) {
    if (rank == 0 || rank > n) return {};
    return {rank - 1, n - rank};
}

std::optional<interval> median_interval_of_selected(const std::vector<double>& values,
                                                    std::size_t rank) {
    return median_interval_in(values, rank);
}
