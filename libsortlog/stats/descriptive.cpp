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

double median(std::vector<double> values) {
    values.erase(
        std::remove_if(values.begin(), values.end(), [](double v) { return std::isnan(v); }),
        values.end());
    if (values.empty()) return none;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    if (values.size() % 2 == 1) return *middle;
    // The lower middle value is the largest of the lower half.
    const double lower = *std::max_element(values.begin(), middle);
    return lower / 2 + *middle / 2;
}

quartiles quartiles_of(std::vector<double> values) {
    values.erase(
        std::remove_if(values.begin(), values.end(), [](double v) { return std::isnan(v); }),
        values.end());
    if (values.empty()) return {none, none, none, none, none};
    // Callers that hold the values sorted already pay no second sort.
    if (!std::is_sorted(values.begin(), values.end())) std::sort(values.begin(), values.end());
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
    return {values.front(), at(0.25), at(0.5), at(0.75), values.back()};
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
