#include "libsortlog/stats/hodges_lehmann.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "libsortlog/stats/descriptive.h"
#include "libsortlog/stats/mann_whitney.h"

namespace {

std::vector<double> logarithms(std::vector<double> values) {
    for (double& v : values) v = std::log(v);
    return values;
}

// Every difference after - before, sorted: what the selection must agree with.
std::vector<double> all_differences(const std::vector<double>& before,
                                    const std::vector<double>& after) {
    std::vector<double> differences;
    for (const double a : before) {
        for (const double b : after) differences.push_back(b - a);
    }
    std::sort(differences.begin(), differences.end());
    return differences;
}

TEST(kth_difference, agrees_with_sorting_every_difference) {
    std::mt19937 random(11);
    for (int trial = 0; trial < 300; ++trial) {
        const auto m = static_cast<std::size_t>(1 + random() % 12);
        const auto n = static_cast<std::size_t>(1 + random() % 40);
        // Half the trials draw from a handful of values: many ties.
        const bool tied = trial % 2 == 0;
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        const auto draw = [&] { return tied ? static_cast<double>(random() % 4) : unit(random); };
        std::vector<double> before(m);
        std::vector<double> after(n);
        for (double& v : before) v = draw();
        for (double& v : after) v = draw();
        std::sort(before.begin(), before.end());
        std::sort(after.begin(), after.end());
        const std::vector<double> expected = all_differences(before, after);
        for (std::uint64_t k = 1; k <= expected.size(); ++k) {
            ASSERT_EQ(kth_difference(before, after, k), expected[k - 1])
                << "trial " << trial << ", k " << k << " of " << m << " x " << n;
        }
    }
}

TEST(kth_difference, selects_in_a_large_matrix_and_orders_zero_speedups) {
    // 300 x 400 differences, with a few runs of ties: the selection rounds run.
    std::vector<double> before;
    std::vector<double> after;
    for (int i = 0; i < 300; ++i) before.push_back(((i * 37) % 101) / 200.0);
    for (int i = 0; i < 400; ++i) after.push_back(((i * 53) % 97) / 150.0);
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    const std::vector<double> expected = all_differences(before, after);
    for (const std::uint64_t k :
         {std::uint64_t{1}, std::uint64_t{2}, std::uint64_t{777}, std::uint64_t{60000},
          std::uint64_t{60001}, std::uint64_t{119999}, std::uint64_t{120000}}) {
        EXPECT_EQ(kth_difference(before, after, k), expected[k - 1]) << k;
    }

    // A speedup of 0, as a hand-edited log may hold, is -inf as a logarithm;
    // two of them differ by 0, not NaN.
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<double> with_zero{-inf, 0.0};
    const std::vector<double> other{-inf, 1.0};
    const std::vector<double> order{-inf, 0.0, 1.0, inf};
    for (std::uint64_t k = 1; k <= 4; ++k) {
        EXPECT_EQ(kth_difference(with_zero, other, k), order[k - 1]) << k;
    }
}

// The estimates and intervals are numpy's, from
//   /usr/bin/python3 -c "import numpy as np; x = np.array(X); y = np.array(Y);
//     d = np.sort((y[None, :] - x[:, None]).ravel()); print(np.median(d), d[K - 1],
//     d[len(d) - K])"
// with X, Y (np.log of them for the speedups) and K as in each case; K is
// the interval's rank from scipy's exact distribution of U,
//   from scipy.stats._mannwhitneyu import _mwu_state
//   sum(_mwu_state.cdf(np.arange(M * N // 2 + 1), M, N) <= 0.025)
// 30 for 10 against 12, 7 for 6 against 7.
TEST(hodges_lehmann, matches_numpy_with_the_rank_from_scipy) {
    struct shift_case {
        const char* name;
        std::vector<double> before;
        std::vector<double> after;
        std::size_t scipy_rank;
        double estimate;
        double low;
        double high;
    };
    const std::vector<shift_case> cases{
        {"speedups, 10 against 12, as logarithms",
         logarithms({1.81, 1.79, 1.84, 2.01, 1.83, 1.77, 1.80, 1.86, 1.82, 1.78}),
         logarithms({1.52, 1.61, 1.49, 1.58, 1.55, 1.63, 1.50, 1.57, 1.54, 1.60, 1.59, 1.56}), 30,
         -0.15142103510346355, -0.18232155679395462, -0.1280817878569579},
        {"ties, 6 against 7", {1, 2, 2, 3, 3, 3}, {2, 2, 3, 4, 5, 5, 6}, 7, 2.0, 0.0, 3.0},
    };
    for (const shift_case& c : cases) {
        SCOPED_TRACE(c.name);
        const u_test test = mann_whitney_u(c.before, c.after);
        EXPECT_EQ(test.interval_rank, c.scipy_rank);
        const shift_estimate shift = hodges_lehmann(c.before, c.after, c.scipy_rank);
        EXPECT_NEAR(shift.estimate, c.estimate, 1e-12);
        ASSERT_TRUE(shift.range);
        EXPECT_NEAR(shift.range->low, c.low, 1e-12);
        EXPECT_NEAR(shift.range->high, c.high, 1e-12);
    }

    // 200 against 150 by selection: numpy with X = [1.5 + (i * 37 % 101) / 200
    // for i in range(200)], Y = [1.4 + (i * 53 % 97) / 150 for i in
    // range(150)], K = 12000 (a rank of choice: here only the selection counts).
    std::vector<double> before;
    std::vector<double> after;
    for (int i = 0; i < 200; ++i) before.push_back(1.5 + ((i * 37) % 101) / 200.0);
    for (int i = 0; i < 150; ++i) after.push_back(1.4 + ((i * 53) % 97) / 150.0);
    const shift_estimate large = hodges_lehmann(before, after, 12000);
    EXPECT_NEAR(large.estimate, -0.036666666666666625, 1e-12);
    ASSERT_TRUE(large.range);
    EXPECT_NEAR(large.range->low, -0.10000000000000009, 1e-12);
    EXPECT_NEAR(large.range->high, 0.02833333333333332, 1e-12);

    // An odd number of differences has one middle; rank 0 gives no interval.
    const shift_estimate odd = hodges_lehmann({1, 2, 4}, {3, 5, 6, 8, 9}, 0);
    EXPECT_DOUBLE_EQ(odd.estimate, 4.0);  // the 8th of the 15 differences
    EXPECT_FALSE(odd.range);
    EXPECT_TRUE(std::isnan(hodges_lehmann({}, {1.0}, 1).estimate));
}

}  // namespace
