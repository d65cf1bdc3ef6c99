#include "libsortlog/stats/hodges_lehmann.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <limits>
#include <utility>

namespace {

using count = std::uint64_t;

// The differences after[j] - before[i], row i and column j. A row rises
// along its columns; a column falls down the rows, as before rises. Rounding
// keeps that order, so counting along the rows' staircase is exact.
struct difference_matrix {
    const std::vector<double>& before;
    const std::vector<double>& after;

    std::size_t rows() const { return before.size(); }
    std::size_t columns() const { return after.size(); }
    // Equal values differ by 0, also two zero speedups, whose logarithms are
    // both -inf and would make NaN; the order stays the same.
    double at(std::size_t i, std::size_t j) const {
        return after[j] == before[i] ? 0.0 : after[j] - before[i];
    }
};

// Per row, the columns below the pivot and those at most the pivot, with
// their totals; both rise down the rows, so two pointers walk the staircase
// once.
struct pivot_counts {
    std::vector<std::size_t> below;
    std::vector<std::size_t> at_most;
    count total_below = 0;
    count total_at_most = 0;
};

void count_around(const difference_matrix& d, double pivot, pivot_counts& c) {
    c.below.resize(d.rows());
    c.at_most.resize(d.rows());
    c.total_below = 0;
    c.total_at_most = 0;
    std::size_t below = 0;
    std::size_t at_most = 0;
    for (std::size_t i = 0; i < d.rows(); ++i) {
        while (below < d.columns() && d.at(i, below) < pivot) ++below;
        while (at_most < d.columns() && !(pivot < d.at(i, at_most))) ++at_most;
        c.below[i] = below;
        c.at_most[i] = at_most;
        c.total_below += below;
        c.total_at_most += at_most;
    }
}

// The value at which the weights, taken in the values' order, first reach
// half their total. Expected time linear in the items.
double weighted_median(std::vector<std::pair<double, count>>& items) {
    count total = 0;
    for (const auto& item : items) total += item.second;
    const count half = (total + 1) / 2;
    auto first = items.begin();
    auto last = items.end();
    count before = 0;  // the weight of the items known to lie below [first, last)
    while (true) {
        const auto middle = first + (last - first) / 2;
        std::nth_element(first, middle, last,
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        count left = 0;
        for (auto it = first; it != middle; ++it) left += it->second;
        if (before + left >= half) {
            last = middle;
        } else if (before + left + middle->second >= half) {
            return middle->first;
        } else {
            before += left + middle->second;
            first = std::next(middle);
        }
    }
}

}  // namespace

double kth_difference(const std::vector<double>& before, const std::vector<double>& after,
                      std::uint64_t k) {
    const difference_matrix d{before, after};
    const std::size_t m = d.rows();
    // Per row, the columns [low, high) still hold candidates: everything left
    // of them is below the k-th difference (there are known_below such), and
    // everything right of them above it.
    std::vector<std::size_t> low(m, 0);
    std::vector<std::size_t> high(m, d.columns());
    count known_below = 0;
    count candidates = static_cast<count>(m) * d.columns();
    std::vector<std::pair<double, count>> middles;
    pivot_counts c;
    // A few candidates per row and column are cheaper to gather and select.
    while (candidates > 4 * static_cast<count>(m + d.columns())) {
        middles.clear();
        for (std::size_t i = 0; i < m; ++i) {
            if (low[i] < high[i]) {
                middles.emplace_back(d.at(i, low[i] + (high[i] - low[i]) / 2), high[i] - low[i]);
            }
        }
        const double pivot = weighted_median(middles);
        count_around(d, pivot, c);
        if (k <= c.total_below) {
            for (std::size_t i = 0; i < m; ++i) high[i] = std::min(high[i], c.below[i]);
        } else if (k <= c.total_at_most) {
            return pivot;
        } else {
            for (std::size_t i = 0; i < m; ++i) low[i] = std::max(low[i], c.at_most[i]);
        }
        known_below = 0;
        candidates = 0;
        for (std::size_t i = 0; i < m; ++i) {
            known_below += low[i];
            candidates += high[i] - low[i];
        }
    }
    std::vector<double> rest;
    rest.reserve(static_cast<std::size_t>(candidates));
    for (std::size_t i = 0; i < m; ++i) {
        for (std::size_t j = low[i]; j < high[i]; ++j) rest.push_back(d.at(i, j));
    }
    const auto nth = rest.begin() + static_cast<std::ptrdiff_t>(k - known_below - 1);
    std::nth_element(rest.begin(), nth, rest.end());
    return *nth;
}

namespace {

// The (k + 1)-th smallest difference, given the k-th: the k-th again where
// it repeats, else the smallest difference above it.
double difference_after(const difference_matrix& d, double kth, count k) {
    pivot_counts c;
    count_around(d, kth, c);
    if (c.total_at_most > k) return kth;
    double next = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < d.rows(); ++i) {
        if (c.at_most[i] < d.columns()) next = std::min(next, d.at(i, c.at_most[i]));
    }
    return next;
}

}  // namespace

shift_estimate hodges_lehmann(const sample& before_sample, const sample& after_sample,
                              std::uint64_t interval_rank) {
    shift_estimate shift;
    shift.estimate = std::numeric_limits<double>::quiet_NaN();
    if (before_sample.empty() || after_sample.empty()) return shift;
    const std::vector<double>& before = before_sample.sorted();
    const std::vector<double>& after = after_sample.sorted();
    const count pairs = static_cast<count>(before.size()) * after.size();
    const double lower_middle = kth_difference(before, after, (pairs + 1) / 2);
    shift.estimate =
        pairs % 2 == 1
            ? lower_middle
            : lower_middle / 2 + difference_after({before, after}, lower_middle, pairs / 2) / 2;
    if (interval_rank > 0 && interval_rank <= (pairs + 1) / 2) {
        shift.range = interval{kth_difference(before, after, interval_rank),
                               kth_difference(before, after, pairs + 1 - interval_rank)};
    }
    return shift;
}
