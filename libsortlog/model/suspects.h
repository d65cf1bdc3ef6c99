#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "libsortlog/model/samples.h"

// An entry is suspect when it cannot be a fair measurement of the two sorts:
// - at a size with at least fewest_runs_to_judge_times passing runs, its
//   sequential or its parallel time is more than slow_time_ratio times the
//   median of the other runs' same time: that sort lost its CPU part-way, and
//   a lost serial sort makes a speedup no machine could give;
// - its speedup is above the ideal (the hardware thread count) by more than
//   the log's own noise allows, which only such a lost sort produces, at any
//   number of runs. A quiet machine's speedups sit just under the ideal and
//   stray a little over it: 1.96 against 2 at a 2 % spread puts about one
//   entry in six above 2, and a one-CPU log's parallel sort is as often a little
//   faster as a little slower than std::sort. Neither is a busy machine;
// - its run was contended: other processes used its CPUs (run_conditions.h).
// The threshold was tuned on real logs of 10 runs made on a shared 2-CPU
// machine (see the README): idle, it flags about 2 % of the entries; with
// the other CPU kept busy, every entry above the ideal and most of those
// whose parallel sort ran on one CPU.

// Four other runs make the first median that one slow run cannot move far.
constexpr std::size_t fewest_runs_to_judge_times = 5;
constexpr double slow_time_ratio = 1.5;

// How far above the ideal the noise allows: ideal x exp(ideal_margin_noises x
// noise), noise a robust deviation of the logarithms of the log's speedups
// (1.4826 x the median distance of each from its size's median: a normal
// deviation where they are normal), never under least_speedup_noise. The
// whole log's, not each size's: a few wild entries among many cannot move
// it, where at a size of six runs three wild ones would hide each other.
// Two and a half deviations leave a quiet entry centred on the ideal above
// the bound once in 160 (a one-CPU log's), and one centred 2 % under it, at
// a spread of up to 4 %, once in 700 or less; on the real logs of the README, a serial sort that lost a
// fifth of its time lands beyond it, idle (2.19 against 2.16) and busy (2.57
// against 2.47). Three would let those through.
constexpr double ideal_margin_noises = 2.5;
// The least noise a log is granted: half the 2 % drift between runs of a
// quiet machine, for a log of one run, or of runs that agree to the digit.
constexpr double least_speedup_noise = 0.01;

// Each passing entry's times over the median of the other entries' same
// time, both in whole microseconds (the log's resolution, so that exactly
// 1.5 x is 1.5); NaN where the others' median is 0, and for every entry
// where the size has fewer than fewest_runs_to_judge_times.
std::vector<time_ratios> time_ratios_at(const size_samples& at);

// The speedups' noise over the whole log, as above, over the sizes with two
// passing entries or more; NaN where no size has two.
double log_speedup_noise(const log_samples& samples);

// The speedup above which an entry is suspect, given the log's noise (NaN:
// none known); infinity with no ideal (0).
double above_ideal_bound(unsigned ideal_threads, double log_noise);

// More than this share of suspect entries makes a warning under the table.
constexpr double suspect_share_warning = 0.10;

// Judges every passing entry of the size, filling its suspicion (and the
// size's slow ratios), against the log's noise (log_speedup_noise; NaN: the
// least).
// ideal_threads 0: unknown, nothing is above it.
void judge_entries(size_samples& at, unsigned ideal_threads,
                   double log_noise = std::numeric_limits<double>::quiet_NaN());

bool is_suspect(const suspicion& s);

// Judges every size by the samples' rules: fills each passing entry's
// suspicion and, with exclude_suspect, sets the suspect ones aside.
void judge_samples(log_samples& samples);

// Over half of the log's passing entries (set-aside ones included) have a
// speedup above ideal_threads: it does not fit the log, which looks like one
// from a machine with more threads than the ideal says.
bool most_above_ideal(const log_samples& samples, unsigned ideal_threads);

// Judges the samples again under another ideal (0: none), the entries set
// aside by the old judgement first put back.
void rejudge_samples(log_samples& samples, unsigned ideal_threads);

// gather_samples, then judge_samples: the samples as every output takes them.
log_samples gather_judged_samples(const std::vector<log_run>& runs, const std::vector<int>& sizes,
                                  const sample_rules& rules = {});

// Every suspect entry, kept or set aside, in file order.
std::vector<log_entry> suspect_entries(const log_samples& samples);

// The time ratios of an entry of the size, passing or set aside, that its
// times made suspect; NaN for any other.
time_ratios ratios_of(const size_samples& at, const log_entry& entry);

// What makes the entry suspect, as the runs section names it: "sequential
// time 3.25 × the others' median", "speedup 2.82 above the ideal 2", joined
// by "; ". Empty for an entry that is not suspect. ratios as ratios_of gives
// them.
std::string suspicion_text(const log_entry& entry, const time_ratios& ratios,
                           unsigned ideal_threads);

// The suspect entries at the size, set-aside ones included.
std::size_t suspects_at(const size_samples& at);

// The share of suspect entries among the passing ones, set-aside suspects
// included, as the warning says it: "17 of 180 entries (9.4 %) are suspect".
struct suspect_share {
    std::size_t suspects = 0;
    std::size_t entries = 0;  // passing entries, suspects included
};
suspect_share share_of_suspects(const log_samples& samples);
bool worth_a_warning(const suspect_share& share);
// The share a warning starts above, as every output words it: "over 10 %".
std::string over_warning_share();

// "4 of 180 entries (2.2 %) are suspect", and where that is worth a warning,
// what it means.
std::string suspect_share_text(const suspect_share& share);
