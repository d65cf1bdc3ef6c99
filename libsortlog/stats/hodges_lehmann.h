#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "libsortlog/stats/intervals.h"
#include "libsortlog/stats/sample.h"

// The shift between two samples, distribution-free: the Hodges-Lehmann
// estimate (the median of the m * n pairwise differences after - before) and
// its confidence interval [D(k), D(mn + 1 - k)], with k from the
// distribution of the Mann-Whitney U (mann_whitney.h).
//
// Two logs of 10 000 runs have 10^8 differences per size, too many to form
// and sort. The differences are never formed: with both samples sorted they
// are a matrix sorted along its rows and its columns, and the k-th smallest
// is found by selection in that matrix, as Johnson and Mizoguchi do: each
// round takes the weighted median of the rows' middle candidates as a
// pivot, counts the differences below and at it along the matrix's
// staircase, and keeps the side the k-th lies on, which drops at least a
// quarter of the candidates: at 10^8 differences at most about 50 rounds of
// O(m + n), a dozen in practice, before the few left are selected directly.

// The k-th smallest (from 1) of after[j] - before[i] over all pairs; both
// sorted ascending and non-empty, 1 <= k <= m * n.
double kth_difference(const std::vector<double>& before, const std::vector<double>& after,
                      std::uint64_t k);

struct shift_estimate {
    double estimate = 0.0;          // the median of the differences; NaN without both samples
    std::optional<interval> range;  // none where interval_rank is 0
};

// interval_rank: k of the interval, mann_whitney_u's; 0 for none.
shift_estimate hodges_lehmann(const sample& before, const sample& after,
                              std::uint64_t interval_rank);
