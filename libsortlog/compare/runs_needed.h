#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "libsortlog/compare/compare.h"

// How many runs a comparison needs, estimated from the spread it saw.

// The most runs of a log an estimate goes up to; beyond, none is given.
constexpr std::size_t most_runs_estimated = 1000;

// The fewest runs n, the same in both logs, at which a change of the noise
// band beyond the band (a change of 2 * noise) is found half the time at a
// size (detectable_change(n, n, ...) at most 2 * noise): spread is the
// speedups' spread at a size as a standard deviation of their logarithms,
// family the sizes compared. None when more than most_runs_estimated would
// be needed, or spread is no number.
std::optional<std::size_t> runs_needed(double spread, std::size_t family, double noise);

// The comparison's line on it, at its spread seen and its noise band: "a
// 4.0% change at a size needs about 12 runs in each log at the spread seen",
// with a newline; "" where no spread was seen.
std::string runs_needed_text(const log_comparison& comparison);
