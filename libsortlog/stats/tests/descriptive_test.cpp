#include "libsortlog/stats/descriptive.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "libsortlog/stats/intervals.h"

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

TEST(median, takes_the_middle) {
    struct median_case {
        const char* name;
        std::vector<double> values;
        double expected;
    };
    const std::vector<median_case> cases{
        {"one value", {3}, 3},
        {"odd count, unsorted", {5, 1, 3}, 3},
        {"even count: mean of the middle two", {4, 1, 3, 2}, 2.5},
        {"infinity is a value", {inf, 1, 2}, 2},
        {"mean of huge values does not overflow", {1e308, 1.5e308}, 1.25e308},
    };
    for (const median_case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(median(c.values), c.expected);
    }
    EXPECT_TRUE(std::isnan(median({})));
}

TEST(quartiles_of, interpolates_between_the_sorted_values) {
    struct quartiles_case {
        const char* name;
        std::vector<double> values;
        quartiles expected;
    };
    const std::vector<quartiles_case> cases{
        {"one value", {3}, {3, 3, 3, 3, 3}},
        {"two values", {4, 2}, {2, 2.5, 3, 3.5, 4}},
        {"five values, unsorted", {5, 1, 4, 2, 3}, {1, 2, 3, 4, 5}},
        {"four values", {1, 2, 3, 4}, {1, 1.75, 2.5, 3.25, 4}},
        {"infinity stays a value", {1, 2, 3, inf, inf}, {1, 2, 3, inf, inf}},
        {"huge values do not overflow",
         {1e308, 1.6e308},
         {1e308, 1.15e308, 1.3e308, 1.45e308, 1.6e308}},
    };
    for (const quartiles_case& c : cases) {
        SCOPED_TRACE(c.name);
        const quartiles q = quartiles_of(c.values);
        EXPECT_DOUBLE_EQ(q.min, c.expected.min);
        EXPECT_DOUBLE_EQ(q.lower, c.expected.lower);
        EXPECT_DOUBLE_EQ(q.median, c.expected.median);
        EXPECT_DOUBLE_EQ(q.upper, c.expected.upper);
        EXPECT_DOUBLE_EQ(q.max, c.expected.max);
    }
    EXPECT_TRUE(std::isnan(quartiles_of({}).max));
}

TEST(moments, match_python_statistics_and_do_not_overflow) {
    // Expected values from Python's statistics module, which computes in
    // exact fractions, and numpy (ddof=1) where both hold them.
    struct moments_case {
        const char* name;
        std::vector<double> values;
        double mean;
        double deviation;
        double variation;
    };
    const std::vector<moments_case> cases{
        {"exact", {2, 4, 4, 4, 5, 5, 7, 9}, 5, std::sqrt(32.0 / 7), std::sqrt(32.0 / 7) / 5},
        {"speedups of a real log",
         {1.478834, 1.610894, 1.667156, 1.849378, 1.5, 1.72262, 1.9},
         1.6755545714285716,
         0.16154225740535832,
         0.09641121820796801},
        {"sum past the largest double",
         {1e308, 1.5e308, 1.7e308},
         1.4e308,
         3.605551275463989e307,
         0.25753937681885636},
        {"squares past the largest double", {1e154, 3e154, 2e154}, 2e154, 1e154, 0.5},
        {"equal values", {3, 3, 3}, 3, 0, 0},
    };
    for (const moments_case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(mean(c.values), c.mean, std::fabs(c.mean) * 1e-15);
        EXPECT_NEAR(standard_deviation(c.values), c.deviation, c.deviation * 1e-15);
        EXPECT_NEAR(coefficient_of_variation(c.values), c.variation, c.variation * 1e-15);
    }
    // One value has a mean but no spread; none has neither.
    EXPECT_DOUBLE_EQ(mean({2.5}), 2.5);
    EXPECT_TRUE(std::isnan(standard_deviation({2.5})));
    EXPECT_TRUE(std::isnan(coefficient_of_variation({2.5})));
    EXPECT_TRUE(std::isnan(mean({})));
    EXPECT_TRUE(std::isnan(standard_deviation({})));
    // A spread past the largest double is infinite, not NaN.
    EXPECT_TRUE(std::isinf(standard_deviation({1.7e308, -1.7e308})));
}

TEST(robust_spread, is_the_interquartile_range_over_the_median_and_ignores_one_wild_value) {
    // Ten speedups with a cv of 5 %, then the same with one run whose serial
    // sort lost its CPU: the cv goes past 40 %, the spread hardly moves.
    const std::vector<double> steady{1.70, 1.75, 1.78, 1.80, 1.82, 1.84, 1.86, 1.90, 1.60, 1.95};
    std::vector<double> one_wild = steady;
    one_wild[3] = 5.8;
    EXPECT_LT(coefficient_of_variation(steady), 0.06);
    EXPECT_GT(coefficient_of_variation(one_wild), 0.40);
    // numpy: (np.percentile(v, 75) - np.percentile(v, 25)) / np.median(v)
    EXPECT_NEAR(robust_spread(steady), 0.05386740331491708, 1e-12);
    EXPECT_NEAR(robust_spread(one_wild), 0.07240437158469937, 1e-12);
    EXPECT_DOUBLE_EQ(robust_spread({2, 2, 2}), 0);
    EXPECT_TRUE(std::isnan(robust_spread({})));
}

TEST(normal_quantile, matches_scipy) {
    // /usr/bin/python3 -c "from scipy.stats import norm; print(norm.ppf([0.025, 0.5, 0.75,
    //   0.975, 1 - 0.05 / 36, 1e-10]))"
    const std::vector<std::pair<double, double>> cases{
        {0.025, -1.959963984540054},        {0.5, 0.0},
        {0.75, 0.6744897501960817},         {0.975, 1.959963984540054},
        {1 - 0.05 / 36, 2.991316115183781}, {1e-10, -6.361340902404056}};
    for (const auto& [p, z] : cases) EXPECT_NEAR(normal_quantile(p), z, 1e-9) << p;
}

TEST(median_interval_rank, is_the_binomial_formula_for_1_to_60_values) {
    // The exact formula in integers: the largest k with
    // 1 - 2 * sum(C(n, i), i < k) / 2^n >= 0.95, i.e. 40 * sum <= 2^n, or,
    // the sum being whole, sum <= floor(2^n / 40).
    // The same ranks from scipy, as a second opinion:
    //   /usr/bin/python3 -c "from scipy.stats import binom; print([max([k for k in
    //     range(1, n // 2 + 1) if 1 - 2 * binom.cdf(k - 1, n, 0.5) >= 0.95], default=0)
    //     for n in range(1, 61)])"
    const std::vector<std::size_t> scipy_ranks{
        0,  0,  0,  0,  0,  1,  1,  1,  2,  2,  2,  3,  3,  3,  4,  4,  5,  5,  5,  6,
        6,  6,  7,  7,  8,  8,  8,  9,  9,  10, 10, 10, 11, 11, 12, 12, 13, 13, 13, 14,
        14, 15, 15, 16, 16, 16, 17, 17, 18, 18, 19, 19, 19, 20, 20, 21, 21, 22, 22, 22};
    for (std::uint64_t n = 1; n <= 60; ++n) {
        std::uint64_t below = 0;     // sum of C(n, i) for i < k
        std::uint64_t binomial = 1;  // C(n, k - 1), running
        std::size_t rank = 0;
        for (std::uint64_t k = 1; 2 * k <= n + 1; ++k) {
            below += binomial;
            if (below > (std::uint64_t{1} << n) / 40) break;
            rank = static_cast<std::size_t>(k);
            binomial = binomial * (n - k + 1) / k;
        }
        EXPECT_EQ(median_interval_rank(static_cast<std::size_t>(n)), rank) << n;
        EXPECT_EQ(median_interval_rank(static_cast<std::size_t>(n)), scipy_ranks[n - 1]) << n;
    }
    // Large logs, from the same scipy line with n = 100, 1000, 10000.
    EXPECT_EQ(median_interval_rank(100), 40u);
    EXPECT_EQ(median_interval_rank(1000), 469u);
    EXPECT_EQ(median_interval_rank(10000), 4902u);
    EXPECT_EQ(fewest_for_a_median_interval(), 6u);
}

TEST(median_interval, takes_the_order_statistics_of_the_rank) {
    std::vector<double> twenty;
    for (int i = 20; i >= 1; --i) twenty.push_back(i / 10.0);  // unsorted
    const std::optional<interval> of_20 = median_interval(twenty);
    ASSERT_TRUE(of_20);
    EXPECT_DOUBLE_EQ(of_20->low, 0.6);   // x(6)
    EXPECT_DOUBLE_EQ(of_20->high, 1.5);  // x(15)
    const std::optional<interval> of_10 =
        median_interval({1.0, 1.1, 1.2, 1.3, 1.4, 1.5, 1.6, 1.7, 1.8, 1.9});
    ASSERT_TRUE(of_10);
    EXPECT_DOUBLE_EQ(of_10->low, 1.1);   // x(2)
    EXPECT_DOUBLE_EQ(of_10->high, 1.8);  // x(9)
    EXPECT_FALSE(median_interval({1, 2, 3, 4, 5}));
}

}  // namespace
