#pragma once

#include <cstddef>
#include <functional>
#include <vector>

// Order statistics by selection: where a statistic reads a few ranks of the
// sorted values, putting those in place costs a pass or two over the values
// instead of a whole sort.

// Reorders the values so that each of the ranks (0-based, in any order;
// those past the end ignored) holds the value it would hold if they were
// sorted. Throws std::invalid_argument on NaN, which has no rank, as a
// sample (sample.h) does.
void select_ranks(std::vector<double>& values, std::vector<std::size_t> ranks);

// Values that are cheaper to make again than to hold all at once: each call
// gives every value to the function it is given, the same values each time.
using value_passes = std::function<void(const std::function<void(double)>&)>;

// The values at the ranks (0-based, in any order, each below count, the
// number of values the passes give), in the order of the ranks: what
// select_ranks would put there, found in a few passes that hold only a
// histogram and the values nearest each rank. Throws std::invalid_argument
// on NaN, std::out_of_range on a rank past the values.
std::vector<double> values_at_ranks(const value_passes& values, std::size_t count,
                                    const std::vector<std::size_t>& ranks);
