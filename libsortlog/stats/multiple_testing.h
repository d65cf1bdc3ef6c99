#pragma once

#include <cstddef>
#include <vector>

// The levels and adjustments that keep a family of tests or intervals
// honest together.

// The confidence of each of family intervals that hold together with
// confidence_level (Bonferroni): 1 - 0.05 / family; confidence_level for a
// family of 0 or 1.
double simultaneous_confidence(std::size_t family);

// The p-values adjusted by Holm's step-down over those that are not NaN: the
// i-th smallest times (count - i + 1), the running maximum taken, capped at
// 1. NaN stays NaN and does not count.
std::vector<double> holm_adjusted(const std::vector<double>& p_values);
