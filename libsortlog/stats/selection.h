#pragma once

#include <cstddef>
#include <vector>

// Order statistics by selection: where a statistic reads a few ranks of the
// sorted values, putting those in place costs a pass or two over the values
// instead of a whole sort.

// Reorders the values so that each of the ranks (0-based, in any order;
// those past the end ignored) holds the value it would hold if they were
// sorted. Throws std::invalid_argument on NaN, which has no rank, as a
// sample (sample.h) does.
void select_ranks(std::vector<double>& values, std::vector<std::size_t> ranks);
