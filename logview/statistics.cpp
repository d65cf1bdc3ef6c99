#include "logview/statistics.h"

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
    std::sort(values.begin(), values.end());
    const auto at = [&values](double fraction) {
        const double place = fraction * static_cast<double>(values.size() - 1);
        const auto below = static_cast<std::size_t>(std::floor(place));
        const double weight = place - static_cast<double>(below);
        if (weight == 0.0) return values[below];
        // Written as a weighted sum, not a difference, so that infinities and
        // huge values do not turn into NaN or overflow.
        return values[below] * (1 - weight) + values[below + 1] * weight;
    };
    return {values.front(), at(0.25), median(values), at(0.75), values.back()};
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

bool noisy(const size_summary& s) {
    return s.speedup_variation > noisy_variation || s.above_ideal > 0;
}

log_summary summarise(const log_samples& samples, unsigned ideal_threads) {
    log_summary summary;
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
        const quartiles q = quartiles_of(speedups);
        s.min_speedup = q.min;
        s.lower_quartile_speedup = q.lower;
        s.median_speedup = q.median;
        s.upper_quartile_speedup = q.upper;
        s.max_speedup = q.max;
        s.speedup_variation = coefficient_of_variation(speedups);
        if (ideal_threads > 0) {
            s.above_ideal = static_cast<int>(
                std::count_if(speedups.begin(), speedups.end(),
                              [ideal_threads](double v) { return v > ideal_threads; }));
        }
        summary.sizes.push_back(s);
    }
    return summary;
}
