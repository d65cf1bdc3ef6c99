#pragma once

#include <cstddef>
#include <vector>

#include "libsortlog/stats/intervals.h"
#include "libsortlog/stats/sample.h"

// The two-sided Mann-Whitney U test of two independent samples: is a value
// of one sample as likely to be the larger of a pair as a value of the other?
// And, from the same distribution of U, the rank of the distribution-free
// confidence interval of the shift between them (hodges_lehmann.h).
//
// The exact distribution of U is used while it is quick to compute: while
// the smaller sample's count squared times the larger's is at most
// largest_exact_work (200 values against 200, 20 against 20000, 1 against
// millions), so that a few runs against many are judged as exactly as a
// few against a few. Beyond that both samples are large and the normal
// approximation serves, with the variance corrected for ties and a
// continuity correction of 1/2. The p-value takes the exact distribution
// only without ties, for which it holds.

constexpr double largest_exact_work = 8e6;

// Whether samples of these counts get the exact distribution of U.
bool exact_u_within_reach(std::size_t first_count, std::size_t second_count);

// P(U <= u) for u from 0 to up_to, for samples of these counts without ties;
// up_to at most half of first_count * second_count.
std::vector<double> u_lower_tail(std::size_t first_count, std::size_t second_count,
                                 std::size_t up_to);

// How many u from 0 have P(U <= u) <= probability, for samples of these
// counts without ties: U <= that count - 1 is as rare as that. The exact
// distribution where it is within reach, else the normal approximation.
std::size_t lower_tail_count(std::size_t first_count, std::size_t second_count, double probability);

struct u_test {
    // U of the second sample: the pairs (a from the first, b from the
    // second) with b > a, a tie counting one half.
    double u = 0.0;
    double p_value = 1.0;
    bool exact = false;  // the p-value from the exact distribution
    // The largest k such that [D(k), D(mn + 1 - k)] of the m * n sorted
    // differences b - a holds the shift between the samples with at least
    // the confidence asked for: P(U <= k - 1) <= (1 - confidence) / 2. 0
    // where no k does (fewer than 40 arrangements of the two samples at 95 %).
    std::size_t interval_rank = 0;
};

// Both samples need at least one value.
u_test mann_whitney_u(const sample& first, const sample& second,
                      double confidence = confidence_level);

// Whether samples of these counts can have a shift interval at this
// confidence at all: [D(1), D(mn)] covers with 1 - 2 / C(m + n, m).
bool shift_interval_possible(std::size_t first_count, std::size_t second_count,
                             double confidence = confidence_level);

// Whether samples of these counts can give a two-sided p-value below alpha at
// all: the most extreme arrangement of the exact distribution has
// probability 2 / C(first + second, first).
bool u_test_can_reject(std::size_t first_count, std::size_t second_count, double alpha);
