#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "libsortlog/stats/intervals.h"

// How a parallel time scales with the CPUs it is given: Amdahl's serial
// fraction, fitted and bootstrapped, and the Karp-Flatt fraction. Plain
// values only; nothing here knows of a log.

// Amdahl's serial fraction f fitted by least squares to speedups S(p) at
// CPU counts p: 1/S(p) = f + (1 - f)/p, which is linear in f,
// 1/S - 1/p = f (1 - 1/p), so f = sum(x y) / sum(x x) with x = 1 - 1/p and
// y = 1/S - 1/p. Counts of 1 weigh nothing (x = 0). NaN without a count
// above 1. Not clamped to [0, 1]: a fit outside says Amdahl does not fit.
double serial_fraction(const std::vector<double>& cpus, const std::vector<double>& speedups);

// The Karp-Flatt fraction of a speedup at p > 1 CPUs:
// e = (1/S - 1/p) / (1 - 1/p), the serial fraction that one count alone
// would give. One that rises with p says the overhead grows with the CPUs.
double karp_flatt(double speedup, double cpus);

// The bootstrap's resamples and seed, stated with its intervals.
constexpr unsigned default_resamples = 2000;
constexpr std::uint64_t default_bootstrap_seed = 20261213;

// The parallel times at each CPU count (counts[0] == 1, the reference),
// and what scaling_of makes of them.
struct scaling_fit {
    // Per count: T(1)/T(p) of the median times, and its percentile interval.
    std::vector<double> relative;
    std::vector<std::optional<interval>> relative_intervals;
    double fraction = 0.0;  // serial_fraction of the relative speedups
    std::optional<interval> fraction_interval;
};

// The relative speedups and the serial fraction of the median parallel
// times, with 95 % percentile bootstrap intervals: each resample draws
// every count's times again, with replacement, within that count. An
// interval needs fewest_for_a_median_interval() times (6) at each count it
// rests on, as the median's own interval does: T1/Tp's at 1 and p, f's at
// every count; without a count above 1 or without times, no intervals. The same seed gives the same intervals on every
// platform (mt19937_64, and draws of its own rather than the library's
// distributions).
// fewest_runs is the rule above; a simulation may lower it to show why.
scaling_fit scaling_of(const std::vector<double>& counts,
                       const std::vector<std::vector<double>>& times,
                       unsigned resamples = default_resamples,
                       std::uint64_t seed = default_bootstrap_seed,
                       std::size_t fewest_runs = fewest_for_a_median_interval());
