#include "statistics.h"

#include <algorithm>
#include <cmath>
#include <limits>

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

log_summary summarise(const std::vector<log_run>& runs, const std::vector<int>& sizes) {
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
        at_size.median_speedup = median(speedups[i]);
        at_size.min_speedup = none;
        at_size.max_speedup = none;
        for (const double s : speedups[i]) {
            if (std::isnan(s)) continue;
            if (std::isnan(at_size.min_speedup) || s < at_size.min_speedup) at_size.min_speedup = s;
            if (std::isnan(at_size.max_speedup) || s > at_size.max_speedup) at_size.max_speedup = s;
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
