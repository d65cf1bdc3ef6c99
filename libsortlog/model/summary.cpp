#include "libsortlog/model/summary.h"

#include <optional>
#include <utility>

#include "libsortlog/stats/descriptive.h"
#include "libsortlog/stats/sample.h"

bool noisy(const size_summary& s) { return s.speedup_spread > noisy_variation || s.suspects > 0; }

log_summary summarise(const log_samples& samples) {
    log_summary summary;
    summary.rules = samples.rules;
    summary.suspects = suspect_entries(samples);
    summary.suspects_share = share_of_suspects(samples);
    summary.runs.resize(runs_told_apart(samples));
    summary.overlaps = samples.overlaps;
    summary.run_records_notes = samples.run_records_notes;
    for (const size_samples& at : samples.sizes) {
        std::vector<double> sequential;
        std::vector<double> parallel;
        std::vector<double> speedups;
        for (const log_entry& e : at.passing) {
            sequential.push_back(e.record.sequential_seconds);
            parallel.push_back(e.record.parallel_seconds);
            speedups.push_back(e.record.speedup);
            const std::optional<std::size_t> told_apart = told_apart_index(samples.overlaps, e.run);
            if (!told_apart) continue;
            // Sizes come in increasing order, so the last one passed wins.
            run_summary& run = summary.runs[*told_apart];
            ++run.entries;
            run.largest_size = at.size;
            run.speedup_at_largest = e.record.speedup;
        }
        for (const log_entry& e : at.failures) {
            const std::optional<std::size_t> told_apart = told_apart_index(samples.overlaps, e.run);
            if (!told_apart) continue;
            ++summary.runs[*told_apart].entries;
            ++summary.runs[*told_apart].failures;
        }

        size_summary s;
        s.size = at.size;
        s.runs = static_cast<int>(at.passing.size() + at.failures.size());
        s.failures = static_cast<int>(at.failures.size());
        s.median_sequential_seconds = median(sequential);
        s.median_parallel_seconds = median(parallel);
        // Sorted once for the quartiles, the interval and the variation alike.
        const sample sorted_speedups(std::move(speedups));
        const quartiles q = quartiles_of(sorted_speedups);
        s.min_speedup = q.min;
        s.lower_quartile_speedup = q.lower;
        s.median_speedup = q.median;
        s.upper_quartile_speedup = q.upper;
        s.max_speedup = q.max;
        s.speedup_variation = coefficient_of_variation(sorted_speedups.sorted());
        s.speedup_spread = spread_of(q);
        s.median_interval = median_interval(sorted_speedups);
        s.suspects = static_cast<int>(suspects_at(at));
        summary.sizes.push_back(s);
    }
    return summary;
}
