#include "logview/statistics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

constexpr double none = std::numeric_limits<double>::quiet_NaN();

bool passed(const run_entry& entry) { return entry.record.kind == record_kind::passed; }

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

double coefficient_of_variation(const std::vector<double>& values) {
    std::vector<double> finite;
    for (const double v : values) {
        if (std::isfinite(v)) finite.push_back(v);
    }
    if (finite.size() < 2) return none;
    const double count = static_cast<double>(finite.size());
    const double mean = std::accumulate(finite.begin(), finite.end(), 0.0) / count;
    double squares = 0;
    for (const double v : finite) squares += (v - mean) * (v - mean);
    return std::sqrt(squares / (count - 1)) / std::fabs(mean);
}

bool noisy(const size_summary& s) {
    return s.speedup_variation > noisy_variation || s.above_ideal > 0;
}

log_summary summarise(const std::vector<log_run>& runs, const std::vector<int>& sizes,
                      unsigned ideal_threads) {
    log_summary summary;
    std::vector<std::vector<double>> sequential(sizes.size());
    std::vector<std::vector<double>> parallel(sizes.size());
    std::vector<std::vector<double>> speedups(sizes.size());
    summary.sizes.resize(sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) summary.sizes[i].size = sizes[i];

    for (const log_run& run : runs) {
        run_summary line;
        line.entries = run.entries.size();
        for (const run_entry& entry : run.entries) {
            if (entry.position >= sizes.size()) continue;
            size_summary& at_size = summary.sizes[entry.position];
            ++at_size.runs;
            if (!passed(entry)) {
                ++at_size.failures;
                ++line.failures;
                continue;
            }
            sequential[entry.position].push_back(entry.record.sequential_seconds);
            parallel[entry.position].push_back(entry.record.parallel_seconds);
            speedups[entry.position].push_back(entry.record.speedup);
            // Entries come in increasing size, so the last passing one wins.
            line.largest_size = entry.size;
            line.speedup_at_largest = entry.record.speedup;
        }
        summary.runs.push_back(line);
    }

    for (std::size_t i = 0; i < sizes.size(); ++i) {
        size_summary& at_size = summary.sizes[i];
        at_size.median_sequential_seconds = median(sequential[i]);
        at_size.median_parallel_seconds = median(parallel[i]);
        const quartiles q = quartiles_of(speedups[i]);
        at_size.min_speedup = q.min;
        at_size.lower_quartile_speedup = q.lower;
        at_size.median_speedup = q.median;
        at_size.upper_quartile_speedup = q.upper;
        at_size.max_speedup = q.max;
        at_size.speedup_variation = coefficient_of_variation(speedups[i]);
        if (ideal_threads > 0) {
            at_size.above_ideal = static_cast<int>(
                std::count_if(speedups[i].begin(), speedups[i].end(),
                              [ideal_threads](double s) { return s > ideal_threads; }));
        }
    }
    return summary;
}

std::vector<std::vector<log_record>> passing_records_by_size(const std::vector<log_run>& runs,
                                                             std::size_t size_count) {
    std::vector<std::vector<log_record>> passing(size_count);
    for (const log_run& run : runs) {
        for (const run_entry& entry : run.entries) {
            if (entry.position < size_count && passed(entry)) {
                passing[entry.position].push_back(entry.record);
            }
        }
    }
    return passing;
}

repetition_aggregates aggregate_repetitions(const std::vector<double>& values) {
    repetition_aggregates a;
    if (values.empty()) return {none, none, none, none};
    const double n = static_cast<double>(values.size());
    // Each term divided first: the sum of large times would overflow.
    a.mean = 0.0;
    for (const double v : values) a.mean += v / n;
    a.median = median(values);
    if (values.size() < 2) return a;
    double squares = 0.0;
    for (const double v : values) squares += (v - a.mean) * (v - a.mean);
    a.stddev = std::sqrt(squares / (n - 1));
    a.cv = a.stddev / a.mean;
    return a;
}

runs_overview overview_of_runs(const log_summary& summary, std::size_t extremes,
                               std::size_t failures) {
    runs_overview overview;
    for (const run_summary& r : summary.runs) {
        overview.largest_size = std::max(overview.largest_size, r.largest_size);
    }
    std::vector<std::size_t> ranked;
    for (std::size_t i = 0; i < summary.runs.size(); ++i) {
        const run_summary& r = summary.runs[i];
        if (r.largest_size == overview.largest_size && r.largest_size != 0 &&
            !std::isnan(r.speedup_at_largest)) {
            ranked.push_back(i);
        }
        if (r.failures > 0) {
            ++overview.failed_runs;
            if (overview.with_failures.size() < failures) overview.with_failures.push_back(i);
        }
    }
    overview.passed_at_largest = ranked.size();
    // Ties keep log order, so the same log always names the same runs.
    std::stable_sort(ranked.begin(), ranked.end(), [&summary](std::size_t a, std::size_t b) {
        return summary.runs[a].speedup_at_largest < summary.runs[b].speedup_at_largest;
    });
    // Short lists split the runs between the two ends rather than name one twice.
    const std::size_t low = std::min(extremes, (ranked.size() + 1) / 2);
    const std::size_t high = std::min(extremes, ranked.size() - low);
    overview.lowest.assign(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(low));
    overview.highest.assign(ranked.rbegin(), ranked.rbegin() + static_cast<std::ptrdiff_t>(high));
    return overview;
}
