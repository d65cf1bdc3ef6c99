#include "logview/statistics.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "logview/suspects.h"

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

namespace {

double spread_of(const quartiles& q) { return (q.upper - q.lower) / q.median; }

}  // namespace

double robust_spread(const std::vector<double>& values) { return spread_of(quartiles_of(values)); }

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

std::optional<interval> median_interval(std::vector<double> values) {
    values.erase(
        std::remove_if(values.begin(), values.end(), [](double v) { return std::isnan(v); }),
        values.end());
    const std::size_t k = median_interval_rank(values.size());
    if (k == 0) return std::nullopt;
    if (!std::is_sorted(values.begin(), values.end())) std::sort(values.begin(), values.end());
    return interval{values[k - 1], values[values.size() - k]};
}

bool noisy(const size_summary& s) { return s.speedup_spread > noisy_variation || s.suspects > 0; }

log_summary summarise(const log_samples& samples) {
    log_summary summary;
    summary.rules = samples.rules;
    summary.suspects = suspect_entries(samples);
    summary.suspects_share = share_of_suspects(samples);
    summary.runs.resize(samples.run_count);
    for (const size_samples& at : samples.sizes) {
        std::vector<double> sequential;
        std::vector<double> parallel;
        std::vector<double> speedups;
        for (const log_entry& e : at.passing) {
            sequential.push_back(e.record.sequential_seconds);
            parallel.push_back(e.record.parallel_seconds);
            speedups.push_back(e.record.speedup);
            // Sizes come in increasing order, so the last one passed wins.
            run_summary& run = summary.runs[e.run];
            ++run.entries;
            run.largest_size = at.size;
            run.speedup_at_largest = e.record.speedup;
        }
        for (const log_entry& e : at.failures) {
            ++summary.runs[e.run].entries;
            ++summary.runs[e.run].failures;
        }

        size_summary s;
        s.size = at.size;
        s.runs = static_cast<int>(at.passing.size() + at.failures.size());
        s.failures = static_cast<int>(at.failures.size());
        s.median_sequential_seconds = median(sequential);
        s.median_parallel_seconds = median(parallel);
        // Sorted once for the quartiles and the interval alike.
        std::sort(speedups.begin(), speedups.end());
        const quartiles q = quartiles_of(speedups);
        s.min_speedup = q.min;
        s.lower_quartile_speedup = q.lower;
        s.median_speedup = q.median;
        s.upper_quartile_speedup = q.upper;
        s.max_speedup = q.max;
        s.speedup_variation = coefficient_of_variation(speedups);
        s.speedup_spread = spread_of(q);
        s.median_interval = median_interval(speedups);
        s.suspects = static_cast<int>(suspects_at(at));
        summary.sizes.push_back(s);
    }
    return summary;
}
