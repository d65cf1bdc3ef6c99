#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "libsortlog/model/samples.h"
#include "libsortlog/model/summary.h"
#include "libsortlog/model/suspects.h"

// Has the speedup changed between two logs, or is that noise? Per size, the
// change of the runs' speedups from the baseline to the log: its
// Hodges-Lehmann estimate and distribution-free interval on the logarithms
// (hodges_lehmann.h), shown as a relative change; a two-sided Mann-Whitney U
// test (mann_whitney.h), its p-value Holm-adjusted over the sizes compared;
// and a verdict against a band of noise. Over all sizes, one headline: the
// same for each run's geometric-mean speedup.

constexpr double significance_level = 0.05;
// Changes within this band (a fraction either way) are taken for noise: the
// run-to-run drift of a quiet machine.
constexpr double default_noise_band = 0.02;

// higher, lower: a change beyond the noise band, significant after Holm.
// unchanged: the interval lies inside the band. within_noise: the interval
// excludes no change but reaches into the band. inconclusive: anything
// else. too_few_runs: no interval can be formed from these run counts.
enum class verdict { higher, lower, unchanged, within_noise, inconclusive, too_few_runs };

const char* verdict_name(verdict v);

// The verdict on a change with this interval (relative) and p-value (the
// Holm-adjusted one at a size) against the band +-noise.
verdict judge_change(const std::optional<interval>& change, double p_value, double noise);

// The p-values adjusted by Holm's step-down over those that are not NaN: the
// i-th smallest times (count - i + 1), the running maximum taken, capped at
// 1. NaN stays NaN and does not count.
std::vector<double> holm_adjusted(const std::vector<double>& p_values);

// The comparison at one size, or over all sizes for the headline. Changes
// are relative: -0.25 for a quarter lower; NaN where there is no value.
struct size_comparison {
    int size = 0;  // 0 for the headline
    // Runs that passed at the size, whose speedups are the test's samples,
    // and runs that failed there, which have no speedup.
    int baseline_runs = 0;
    int baseline_failures = 0;
    double baseline_median_speedup = 0.0;  // NaN without runs
    int runs = 0;
    int failures = 0;
    double median_speedup = 0.0;
    double change = 0.0;  // the Hodges-Lehmann estimate of the change of the speedup
    std::optional<interval> change_interval;  // with confidence_level
    double p_value = 0.0;                     // NaN unless both logs have runs
    double p_holm = 0.0;                      // NaN for the headline, which takes p_value
    // The Hodges-Lehmann change of the sequential and of the parallel time:
    // which sort moved.
    double sequential_change = 0.0;
    double parallel_change = 0.0;
    verdict outcome = verdict::too_few_runs;
};

// One log of the comparison: its samples, whose values the tests take, and
// their summary, whose medians and failures the comparison shows.
struct compared_log {
    const log_samples& samples;
    const log_summary& summary;
};

struct log_comparison {
    std::vector<size_comparison> sizes;  // one per size of the series, in order
    std::size_t sizes_compared = 0;      // those with runs in both logs: Holm's family
    // Each run's geometric-mean speedup over headline_sizes, the sizes every
    // compared run passed; a run that missed one of them is not compared.
    size_comparison headline;
    std::vector<int> headline_sizes;
    double noise = default_noise_band;
    // The change at a size that the verdict would find half the time
    // (detectable_change): the median over the sizes with an interval, and the
    // largest with its size; NaN and 0 where no size has an interval. The
    // median, not the smallest: each size's spread comes from a few runs, and
    // the smallest of 18 such estimates is far below the truth.
    double detectable_change = 0.0;
    double largest_detectable_change = 0.0;
    int least_sensitive_size = 0;
    // The median, over the sizes with two runs or more in each log, of the
    // speedups' spread there (a deviation of their logarithms, both logs
    // pooled); NaN where there is none.
    double seen_spread = 0.0;
    suspect_share baseline_suspects;
    suspect_share log_suspects;
};

// Both logs of the same series; noise: the band's half-width, a fraction.
log_comparison compare_logs(const compared_log& baseline, const compared_log& log,
                            double noise = default_noise_band);

// The change at a size that samples of these counts and this spread of the
// logarithms (a standard deviation) find higher or lower half the time, as a
// fraction; family: the sizes Holm adjusts over. See compare.cpp.
double detectable_change(std::size_t baseline_runs, std::size_t runs, double spread,
                         std::size_t family, double noise);

struct comparison_totals {
    int higher = 0;
    int lower = 0;
    int unchanged = 0;
    int within_noise = 0;
    int inconclusive = 0;
    int too_few_runs = 0;
};

comparison_totals total_comparison(const std::vector<size_comparison>& comparisons);

// The fewest runs from which what possible(baseline_runs, runs) asks for
// becomes possible, for the help and the report: "4 in each log, 3 against
// 5, 2 against 8, or 1 against 39".
std::string fewest_runs(const std::function<bool(std::size_t, std::size_t)>& possible);

// From how many runs an interval, and so any verdict but too_few_runs, can
// be formed at a size.
std::string fewest_runs_for_an_interval();

// From how many runs a higher or lower verdict is possible at a size when
// sizes sizes are compared: Holm multiplies the smallest p-value by them.
std::string fewest_runs_for_a_change(std::size_t sizes);
