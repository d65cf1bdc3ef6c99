#include "libsortlog/stats/descriptive.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "libsortlog/stats/selection.h"

namespace {

constexpr double none = std::numeric_limits<double>::quiet_NaN();

// The standard deviation as the textbook has it, whose squares overflow for
// deviations past about 1e154.
double plain_standard_deviation(const std::vector<double>& values) {
    const double m = mean(values);
    double squares = 0.0;
    for (const double v : values) squares += (v - m) * (v - m);
    return std::sqrt(squares / (static_cast<double>(values.size()) - 1));
}

}  // namespace

namespace {

// The statistics of the order, written once over anything with size() and
// [] in the sorted order's ranks: a sample, values whose ranks read are put
// in place (selection.h), or a list of the ranks they read (read_ranks).
template <typename sorted_values>
double median_in(const sorted_values& values) {
    if (values.size() == 0) return none;
    const std::size_t middle = values.size() / 2;
    if (values.size() % 2 == 1) return values[middle];
    // Halved first: the sum of two huge values would overflow.
    return values[middle - 1] / 2 + values[middle] / 2;
}

template <typename sorted_values>
quartiles quartiles_in(const sorted_values& values) {
    if (values.size() == 0) return {none, none, none, none, none};
    const auto at = [&values](double fraction) {
        const double place = fraction * static_cast<double>(values.size() - 1);
        const auto below = static_cast<std::size_t>(std::floor(place));
        const double weight = place - static_cast<double>(below);
        if (weight == 0.0) return values[below];
        // Written as a weighted sum, not a difference, so that infinities and
        // huge values do not turn into NaN or overflow.
        return values[below] * (1 - weight) + values[below + 1] * weight;
    };
    // at(0.5) is the median: the middle value, or half of each middle one.
    return {values[0], at(0.25), at(0.5), at(0.75), values[values.size() - 1]};
}

// Stands for n sorted values, noting each rank a statistic reads.
class read_ranks {
public:
    explicit read_ranks(std::size_t n) : n_(n) {}
    std::size_t size() const { return n_; }
    double operator[](std::size_t rank) const {
        ranks_.push_back(rank);
        return 0.0;
    }
    std::vector<std::size_t> ranks() const { return ranks_; }

private:
    std::size_t n_;
    mutable std::vector<std::size_t> ranks_;
};

// Stands for n sorted values of which only the ranks given are known.
class known_ranks {
public:
    known_ranks(std::size_t n, const std::vector<std::size_t>& ranks,
                const std::vector<double>& values)
        : n_(n), ranks_(ranks), values_(values) {}
    std::size_t size() const { return n_; }
    double operator[](std::size_t rank) const {
        const auto found = std::find(ranks_.begin(), ranks_.end(), rank);
        return values_[static_cast<std::size_t>(found - ranks_.begin())];
    }

private:
    std::size_t n_;
    const std::vector<std::size_t>& ranks_;
    const std::vector<double>& values_;
};

}  // namespace

double median(const sample& values) { return median_in(values); }

quartiles quartiles_of(const sample& values) { return quartiles_in(values); }

std::vector<std::size_t> median_ranks(std::size_t n) {
    const read_ranks reader(n);
    median_in(reader);
    return reader.ranks();
}

std::vector<std::size_t> quartile_ranks(std::size_t n) {
    const read_ranks reader(n);
    quartiles_in(reader);
    return reader.ranks();
}

double median_of_selected(const std::vector<double>& values) { return median_in(values); }

quartiles quartiles_of_selected(const std::vector<double>& values) {
    return quartiles_in(values);
}

double median_by_selection(std::vector<double> values) {
    select_ranks(values, median_ranks(values.size()));
    return median_of_selected(values);
}

double median_in_passes(const value_passes& values) {
    std::size_t n = 0;
    values([&n](double) { ++n; });
    const std::vector<std::size_t> ranks = median_ranks(n);
    return median_in(known_ranks(n, ranks, values_at_ranks(values, n, ranks)));
}

double mean(const std::vector<double>& values) {
    if (values.empty()) return none;
    // Each term divided first: the sum of large values would overflow.
    const double n = static_cast<double>(values.size());
    double m = 0.0;
    for (const double v : values) m += v / n;
    return m;
}

double standard_deviation(const std::vector<double>& values) {
    if (values.size() < 2) return none;
    const double deviation = plain_standard_deviation(values);
    if (!std::isinf(deviation)) return deviation;
    // The squares overflowed: the same over the values scaled to at most 1.
    double scale = 0.0;
    for (const double v : values) scale = std::max(scale, std::fabs(v));
    std::vector<double> scaled;
    scaled.reserve(values.size());
    for (const double v : values) scaled.push_back(v / scale);
    return scale * plain_standard_deviation(scaled);
}

double coefficient_of_variation(const std::vector<double>& values) {
    return standard_deviation(values) / std::fabs(mean(values));
}

double spread_of(const quartiles& q) { return (q.upper - q.lower) / q.median; }

double robust_spread(const std::vector<double>& values) { return spread_of(quartiles_of(values)); }
