#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "logview/samples.h"
#include "logview/statistics.h"

// Has the speedup changed between two logs? Per size, the runs' speedups of
// the baseline and of the log go through a two-sided Mann-Whitney U test
// (mann_whitney.h) at significance_level.

constexpr double significance_level = 0.05;

enum class verdict { higher, lower, unchanged, too_few_runs };

// higher, lower, unchanged or too_few_runs.
const char* verdict_name(verdict v);

struct size_comparison {
    int size = 0;
    // Runs that passed at the size, whose speedups are the test's samples,
    // and runs that failed there, which have no speedup.
    int baseline_runs = 0;
    int baseline_failures = 0;
    double baseline_median_speedup = 0.0;  // NaN without runs
    int runs = 0;
    int failures = 0;
    double median_speedup = 0.0;
    double change = 0.0;   // median_speedup / baseline_median_speedup - 1; NaN without both
    double p_value = 0.0;  // NaN unless both logs have runs
    // too_few_runs where even the most extreme samples of these sizes could
    // not reach the significance level.
    verdict outcome = verdict::too_few_runs;
};

// One log of the comparison: its samples, whose speedups the test takes, and
// their summary, whose medians and failures the comparison shows.
struct compared_log {
    const log_samples& samples;
    const log_summary& summary;
};

// Both logs of the same series; one comparison per size, in order.
std::vector<size_comparison> compare_speedups(const compared_log& baseline,
                                              const compared_log& log);

struct comparison_totals {
    int higher = 0;
    int lower = 0;
    int unchanged = 0;
    int too_few_runs = 0;
    // The geometric mean of median_speedup / baseline_median_speedup over the
    // sizes where both are positive, less 1; NaN when there is none.
    double geometric_mean_change = 0.0;
    int sizes_in_mean = 0;
};

comparison_totals total_comparison(const std::vector<size_comparison>& comparisons);

// From how many runs a verdict is possible, for the help and the report:
// "4 in each log, 3 against 5, 2 against 8, or 1 against 40".
std::string fewest_runs_for_a_verdict();
