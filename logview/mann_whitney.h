#pragma once

#include <cstddef>
#include <vector>

// The two-sided Mann-Whitney U test of two independent samples: is a value
// of one sample as likely to be the larger of a pair as a value of the other?
//
// Without ties and with at most largest_exact_sample values in each sample
// the p-value comes from the exact distribution of U; otherwise from the
// normal approximation, with the variance corrected for ties and a
// continuity correction of 1/2.

constexpr std::size_t largest_exact_sample = 49;

struct u_test {
    // U of the second sample: the pairs (a from the first, b from the
    // second) with b > a, a tie counting one half.
    double u = 0.0;
    double p_value = 1.0;
    bool exact = false;
};

// Both samples need at least one value; NaN has no place in an order and
// must be left out by the caller.
u_test mann_whitney_u(const std::vector<double>& first, const std::vector<double>& second);

// Whether samples of these sizes can give a two-sided p-value below alpha at
// all: the most extreme arrangement of the exact distribution has
// probability 2 / C(first + second, first).
bool u_test_can_reject(std::size_t first_count, std::size_t second_count, double alpha);
