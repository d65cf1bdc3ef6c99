#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "libsortlog/model/samples.h"
#include "libsortlog/model/suspects.h"
#include "libsortlog/stats/intervals.h"

// A size is noisy when the middle half of its speedups spreads over more than
// this of their median (robust_spread), or when it has suspect entries.
constexpr double noisy_variation = 0.10;

// Statistics of one size over all runs. The times and speedups come from the
// samples; each is NaN when the size has none.
struct size_summary {
    int size = 0;
    int runs = 0;  // runs with a sample or a failure at this size
    int failures = 0;
    double median_sequential_seconds = 0.0;
    double median_parallel_seconds = 0.0;
    double min_speedup = 0.0;
    double median_speedup = 0.0;
    double max_speedup = 0.0;
    double lower_quartile_speedup = 0.0;
    double upper_quartile_speedup = 0.0;
    double speedup_variation = 0.0;  // coefficient_of_variation of the speedups
    double speedup_spread = 0.0;     // robust_spread of the speedups
    // Where the median speedup lies, with confidence_level; none below 6 samples.
    std::optional<interval> median_interval;
    // Suspect entries (suspects.h), also those --exclude-suspect set aside.
    int suspects = 0;
};

bool noisy(const size_summary& s);

// One a run: a large log's runs take room beside its entries, so the counts
// are as narrow as a run's entries allow: one a size of the series at most,
// and the samples index fewer sizes than 16 bits count (add_entry).
struct run_summary {
    // The largest size the run passed at and its speedup; size 0 when none.
    double speedup_at_largest = 0.0;
    int largest_size = 0;
    std::uint16_t entries = 0;  // samples and failures
    std::uint16_t failures = 0;
};

struct log_summary {
    std::vector<size_summary> sizes;  // one per size of the series, in order
    // In log order; the runs told apart alone (runs_told_apart), as
    // told_apart_index numbers them: where runs overlapped, the entries set
    // apart count per size only.
    std::vector<run_summary> runs;
    std::vector<run_overlap> overlaps;  // as log_samples has them
    // Every suspect entry, kept or set aside, in file order, and the rules
    // that judged them.
    std::vector<log_entry> suspects;
    std::vector<time_ratios> suspect_ratios;  // of each of suspects (ratios_of)
    suspect_share suspects_share;
    sample_rules rules;
    std::vector<std::string> run_records_notes;  // as log_samples has them
};

log_summary summarise(const log_samples& samples);
