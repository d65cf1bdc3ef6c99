#include "libsortlog/model/summary.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "libsortlog/stats/descriptive.h"
#include "libsortlog/stats/intervals.h"
#include "libsortlog/stats/selection.h"

bool noisy(const size_summary& s) { return s.speedup_spread > noisy_variation || s.suspects > 0; }

log_summary summarise(const log_samples& samples) {
    log_summary summary;
    summary.rules = samples.rules;
    summary.suspects = suspect_entries(samples);
    summary.suspect_ratios.reserve(summary.suspects.size());
    for (const log_entry& e : summary.suspects) {
        summary.suspect_ratios.push_back(ratios_of(samples.sizes[e.position], e));
    }
    summary.suspects_share = share_of_suspects(samples);
    summary.overlaps = samples.overlaps;
    summary.run_records_notes = samples.run_records_notes;
    // One size's values at a time, each statistic's in turn: the room is
    // reused, where a copy of every value per size would add up on a large log.
    std::vector<double> values;
    std::size_t most = 0;
    for (const size_samples& at : samples.sizes) most = std::max(most, at.passing.size());
    values.reserve(most);
    const auto values_of = [&values](const size_samples& at, double log_entry::*value) {
        values.clear();
        for (const log_entry& e : at.passing) values.push_back(e.*value);
    };
    for (const size_samples& at : samples.sizes) {
        size_summary s;
        s.size = at.size;
        s.runs = static_cast<int>(at.passing.size() + at.failures.size());
        s.failures = static_cast<int>(at.failures.size());
        // Each statistic reads a few ranks: selected, not sorted, and the
        // speedups' ranks all in one selection.
        values_of(at, &log_entry::sequential_seconds);
        select_ranks(values, median_ranks(values.size()));
        s.median_sequential_seconds = median_of_selected(values);
        values_of(at, &log_entry::parallel_seconds);
        select_ranks(values, median_ranks(values.size()));
        s.median_parallel_seconds = median_of_selected(values);
        values_of(at, &log_entry::speedup);
        std::vector<double>& speedups = values;
        // Summed in log order, as the moments take values.
        s.speedup_variation = coefficient_of_variation(speedups);
        const std::size_t n = speedups.size();
        const std::size_t interval_rank = median_interval_rank(n);
        std::vector<std::size_t> ranks = quartile_ranks(n);
        for (const std::size_t r : median_interval_ranks(n, interval_rank)) ranks.push_back(r);
        select_ranks(speedups, ranks);
        const quartiles q = quartiles_of_selected(speedups);
        s.min_speedup = q.min;
        s.lower_quartile_speedup = q.lower;
        s.median_speedup = q.median;
        s.upper_quartile_speedup = q.upper;
        s.max_speedup = q.max;
        s.speedup_spread = spread_of(q);
        s.median_interval = median_interval_of_selected(speedups, interval_rank);
        s.suspects = static_cast<int>(suspects_at(at));
        summary.sizes.push_back(s);
    }
    // The room let go before the runs take theirs.
    values = std::vector<double>();

    summary.runs.resize(runs_told_apart(samples));
    for (const size_samples& at : samples.sizes) {
        for (const log_entry& e : at.passing) {
            const std::optional<std::size_t> told_apart = told_apart_index(samples.overlaps, e.run);
            if (!told_apart) continue;
            // Sizes come in increasing order, so the last one passed wins.
            run_summary& run = summary.runs[*told_apart];
            ++run.entries;
            run.largest_size = at.size;
            run.speedup_at_largest = e.speedup;
        }
        for (const log_entry& e : at.failures) {
            const std::optional<std::size_t> told_apart = told_apart_index(samples.overlaps, e.run);
            if (!told_apart) continue;
            ++summary.runs[*told_apart].entries;
            ++summary.runs[*told_apart].failures;
        }
    }
    return summary;
}
