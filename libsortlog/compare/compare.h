#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "libsortlog/model/ideal.h"
#include "libsortlog/model/samples.h"
#include "libsortlog/model/summary.h"
#include "libsortlog/model/suspects.h"
#include "libsortlog/stats/multiple_testing.h"
#include "libsortlog/stats/power.h"

// Has the speedup changed between two logs, or is that noise? Per size, the
// change of the runs' speedups from the baseline to the log: the difference
// of the means of their logarithms and its Welch interval (yuen_welch.h,
// trimming nothing), shown as a relative change, at the simultaneous level over
// the sizes compared (Bonferroni: all of them hold together at 95 %); the
// verdict, against a band of noise, read from that interval alone; and the
// same test's two-sided p-value, Holm-adjusted, for information. Over all
// sizes, one headline: the same for each run's geometric-mean speedup, at
// 95 %, unadjusted, since it is one test.
//
// Why Welch: each log keeps its own spread. A shift interval such as
// Hodges-Lehmann's assumes both spread alike; a few noisy runs against many
// quiet ones made it miss the true change at some size in about 40 % of
// comparisons, and call a size higher or lower falsely in about 10 %
// (tools/compare_simulation.cpp, docs/comparison.md). Trimming a fifth
// (Yuen's) kept too few of 6 runs to hold its level.
//
// Paired by round: when both logs come from one sortrun session, a run of
// each in every round, the change is the mean of each round's difference of
// the logarithms, with its one-sample t interval at the same level: the
// machine's drift from round to round, which both runs of a round share,
// leaves the comparison.
//
// Why the interval decides and not Holm's p: Holm protects only against no
// change at all. With a true change just inside the band at every size,
// "Holm's p < 0.05 and the 95 % interval beyond the band" calls one size
// higher in about one comparison in ten; the simultaneous interval keeps
// that near 1 %, and a verdict can never contradict the interval printed
// beside it.

constexpr double significance_level = 0.05;
// Changes within this band (a fraction either way) are taken for noise: the
// run-to-run drift of a quiet machine.
constexpr double default_noise_band = 0.02;

// higher, lower: the interval lies wholly beyond the noise band. unchanged:
// the interval lies inside the band. within_noise: the interval excludes no
// change but reaches into the band. inconclusive: anything else.
// too_few_runs: no interval can be formed from these run counts (fewer than
// two in a log).
enum class verdict { higher, lower, unchanged, within_noise, inconclusive, too_few_runs };

const char* verdict_name(verdict v);

// Whether a relative change lies inside the band +-noise, its edges
// included. The log's six decimals make a change of exactly the band's
// edge (1.02 against 1.00) come out of the logarithms a few units of the
// last place either side of it; a margin far below any step the log's
// values can make keeps it inside.
bool inside_band(double change, double noise);

// The verdict on a change with this interval (relative) against the band
// +-noise: the interval printed beside it, and nothing else, decides.
verdict judge_change(const std::optional<interval>& change, double noise);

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
    // The change of the speedup: the difference of the means of the
    // logarithms, relative.
    double change = 0.0;
    std::optional<interval> change_interval;  // at the comparison's level for it
    double p_value = 0.0;  // Welch's; NaN where there is no interval
    double p_holm = 0.0;   // NaN for the headline, which takes p_value
    // The change of the sequential and of the parallel time, estimated the
    // same way, with intervals at the speedup's level: which sort moved.
    double sequential_change = 0.0;
    double parallel_change = 0.0;
    std::optional<interval> sequential_change_interval;
    std::optional<interval> parallel_change_interval;
    verdict outcome = verdict::too_few_runs;
    // Either log has over suspect_share_warning of its entries suspect: the
    // verdict stands on noisy measurements.
    bool noisy = false;
};

// One log of the comparison: its samples, whose values the tests take, and
// their summary, whose medians and failures the comparison shows; the ideal
// its entries were judged against, which every output of the comparison
// names.
struct compared_log {
    const log_samples& samples;
    const log_summary& summary;
    ideal_speedup ideal = {};
    bool windows_line_ends = false;  // log_reading's
};

struct log_comparison {
    std::vector<size_comparison> sizes;  // one per size of the series, in order
    std::size_t sizes_compared = 0;      // those with runs in both logs: Holm's family
    // Each run's geometric-mean speedup over headline_sizes, the sizes every
    // compared run passed; a run that missed one of them is not compared.
    // No sizes, no runs and too_few_runs where nothing is comparable. Its
    // failures are both logs' failed trials over all sizes.
    size_comparison headline;
    std::vector<int> headline_sizes;
    double noise = default_noise_band;
    // The drop and the rise at a size that the verdict would find 80 % of
    // the time (detectable_changes_of; paired by round, from the spread of
    // the differences within rounds), as positive fractions: the median over
    // the sizes with an interval, and the largest with its size; NaN and 0
    // where no size has an interval. The median, not the smallest: each
    // size's spread comes from a few runs, and the smallest of 18 such
    // estimates is far below the truth.
    double detectable_drop = 0.0;
    double detectable_rise = 0.0;
    double largest_detectable_drop = 0.0;
    double largest_detectable_rise = 0.0;
    int least_sensitive_size = 0;
    // The median, over the sizes with two runs or more in each log, of the
    // speedups' spread there (a deviation of their logarithms from their
    // winsorized variances, both logs pooled: winsorized_deviation); paired
    // by round, of the differences within rounds, over the sizes with two
    // rounds or more; NaN where there is none.
    double seen_spread = 0.0;
    suspect_share baseline_suspects;
    suspect_share log_suspects;
    // What each log's notes say of runs.jsonl beside it (run_conditions.h).
    std::vector<std::string> baseline_run_records_notes;
    std::vector<std::string> log_run_records_notes;
    // The intervals of the sizes hold together at confidence_level: each at
    // size_confidence, over a family of sizes_compared times the logs
    // compared against the baseline. The headline's is at confidence_level.
    std::size_t family = 0;
    double size_confidence = confidence_level;
    // The headlines of the logs compared against the baseline hold together
    // at confidence_level: each at headline_confidence, over a family of
    // those logs (1: at confidence_level).
    std::size_t headline_family = 1;
    double headline_confidence = confidence_level;
    // Both logs come from one sortrun session, a run of each in every round
    // (runs.jsonl beside them): the changes are then the means of the
    // differences within each round, their intervals one-sample t intervals
    // at the same levels, so that what drifts from round to round falls out.
    bool paired_by_round = false;
    std::size_t rounds_paired = 0;
    // Suspect entries were left out (--exclude-suspect) of both logs.
    bool suspects_left_out = false;
    // Each log's ideal, as compared_log gave it.
    ideal_speedup baseline_ideal;
    ideal_speedup log_ideal;
    // Each log's line ends were CR LF: written on Windows, whose rand()
    // gives 15-bit values, so such a log sorted other data than one with LF.
    bool baseline_from_windows = false;
    bool log_from_windows = false;
};

// Both logs of the same series; noise: the band's half-width, a fraction;
// logs_compared: how many logs are compared against this baseline, which
// widens the family of the simultaneous intervals.
log_comparison compare_logs(const compared_log& baseline, const compared_log& log,
                            double noise = default_noise_band, std::size_t logs_compared = 1);

// Each log against the baseline, as compare_logs does one, but as one
// family: the intervals of every size of every log hold together at
// confidence_level, the headlines of every log too, and Holm's p is adjusted
// over all their sizes. With one log, compare_logs' comparison.
std::vector<log_comparison> compare_with_baseline(const compared_log& baseline,
                                                  const std::vector<compared_log>& logs,
                                                  double noise = default_noise_band);

struct comparison_totals {
    int higher = 0;
    int lower = 0;
    int unchanged = 0;
    int within_noise = 0;
    int inconclusive = 0;
    int too_few_runs = 0;
};

comparison_totals total_comparison(const std::vector<size_comparison>& comparisons);
