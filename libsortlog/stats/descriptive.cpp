#include "libsortlog/stats/descriptive.h"

#include <algorithm>
#include <cmath>
#include <limits>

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

double median(const sample& values) {
    if (values.empty()) return none;
    const std::size_t middle = values.size() / 2;
    if (values.size() % 2 == 1) return values[middle];
    // Halved first: the sum of two huge values would overflow.
    return values[middle - 1] / 2 + values[middle] / 2;
}

quartiles quartiles_of(const sample& values) {
    if (values.empty()) return {none, none, none, none, none};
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
