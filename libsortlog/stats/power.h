#pragma once

#include <cstddef>
#include <optional>

// How large a change the Welch interval (yuen_welch.h, trimming nothing) finds, and how many runs it
// needs for one.

// The change at a size that samples of these counts and this spread of the
// logarithms (a standard deviation) find higher or lower 80 % of the time,
// as a fraction; family: the intervals Bonferroni's level is spread over.
// See power.cpp.
double detectable_change(std::size_t baseline_runs, std::size_t runs, double spread,
                         std::size_t family, double noise);

// The same change for a drop and for a rise, both as positive fractions
// (0.107 for a drop to -10.7 %): on the logarithms' scale the verdict's
// reach is the same either way, which makes a rise's relative change the
// larger.
struct detectable_changes {
    double drop = 0.0;
    double rise = 0.0;
};
detectable_changes detectable_changes_of(std::size_t baseline_runs, std::size_t runs, double spread,
                                         std::size_t family, double noise);

// The same for the one-sample t interval of the differences within pairs
// (paired by round): this many pairs, spread the differences' deviation.
detectable_changes detectable_paired_changes(std::size_t pairs, double spread, std::size_t family,
                                             double noise);

// The most runs of a log an estimate goes up to; beyond, none is given.
constexpr std::size_t most_runs_estimated = 1000;

// The fewest runs n, the same in both logs, at which a change of the noise
// band beyond the band (a change of 2 * noise) is found 4 times in 5 at a
// size (detectable_change(n, n, ...) at most 2 * noise): spread is the
// speedups' spread at a size as a standard deviation of their logarithms,
// family the sizes compared. None when more than most_runs_estimated would
// be needed, or spread is no number.
std::optional<std::size_t> runs_needed(double spread, std::size_t family, double noise);

// The same for runs paired by round: the fewest rounds, spread the
// deviation of the differences within rounds (detectable_paired_changes),
// which leaves out what a drift of the machine adds to both runs of a round.
std::optional<std::size_t> rounds_needed(double spread, std::size_t family, double noise);
