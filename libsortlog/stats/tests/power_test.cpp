#include "libsortlog/stats/power.h"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace {

TEST(detectable_change, is_the_band_without_spread_and_shrinks_with_more_runs) {
    EXPECT_NEAR(detectable_change(10, 10, 0.0, 18, 0.02), 0.02, 1e-15);
    // 10 against 10 runs, 18 sizes: 11.5 % at a deviation of 5 %, 20.1 % at
    // 10 %. tools/compare_simulation on 2000 pairs of made-up log-normal logs
    // (10 10 0.05003 -0.1150 2000, and 10 10 0.10025 -0.2008 2000) found such
    // a lower change by the comparison's interval at 78.7 % of the sizes both
    // times.
    EXPECT_NEAR(detectable_change(10, 10, 0.05, 18, 0.02), 0.1150, 0.001);
    EXPECT_NEAR(detectable_change(10, 10, 0.10, 18, 0.02), 0.2008, 0.001);
    const double ten = detectable_change(10, 10, 0.1, 18, 0.02);
    const double forty = detectable_change(40, 40, 0.1, 18, 0.02);
    EXPECT_GT(ten, forty);
    EXPECT_GT(forty, 0.02);
    // Bonferroni's level makes one size of many harder to call than a lone one.
    EXPECT_GT(ten, detectable_change(10, 10, 0.1, 1, 0.02));
    // One run has no spread of its own to form an interval from, at any level.
    EXPECT_TRUE(std::isinf(detectable_change(1, 40, 0.1, 1, 0.02)));
    EXPECT_FALSE(std::isinf(detectable_change(2, 2, 0.1, 18, 0.02)));
}

// A drop and a rise reach equally far on the logarithms: the rise's
// relative change is the larger, 12.9 % against 11.5 % at 10 runs of 5 %.
TEST(detectable_changes, reach_as_far_down_as_up_on_the_logarithms) {
    const detectable_changes d = detectable_changes_of(10, 10, 0.05, 18, 0.02);
    EXPECT_NEAR(d.drop, 0.1150, 0.001);
    EXPECT_NEAR(d.rise, 0.1295, 0.001);
    EXPECT_NEAR(std::log(1 + d.rise) - std::log(1.02), -std::log(1 - d.drop) + std::log(0.98),
                1e-12);
    EXPECT_EQ(detectable_change(10, 10, 0.05, 18, 0.02), d.drop);
    const detectable_changes none = detectable_changes_of(10, 10, 0.0, 18, 0.02);
    EXPECT_NEAR(none.drop, 0.02, 1e-15);
    EXPECT_NEAR(none.rise, 0.02, 1e-15);
}

// Pairs: the differences' own error, n - 1 degrees of freedom. Differences
// of deviation s sqrt 2 have the error of 10 against 10 runs of s, but half
// the degrees of freedom, and so reach a little less far.
TEST(detectable_paired_changes, take_the_differences_error_at_n_minus_1) {
    const detectable_changes paired = detectable_paired_changes(10, 0.05 * std::sqrt(2.0), 18, 0.02);
    const detectable_changes welch = detectable_changes_of(10, 10, 0.05, 18, 0.02);
    EXPECT_GT(paired.drop, welch.drop);
    EXPECT_LT(paired.drop, welch.drop * 1.2);
    EXPECT_GT(paired.rise, paired.drop);
    EXPECT_NEAR(detectable_paired_changes(5, 0.0, 18, 0.02).rise, 0.02, 1e-15);
    EXPECT_TRUE(std::isinf(detectable_paired_changes(1, 0.05, 18, 0.02).drop));
    // Differences that vary less than the runs: the pairing's gain.
    EXPECT_LT(detectable_paired_changes(10, 0.01, 18, 0.02).drop, welch.drop);
}

TEST(runs_needed, is_the_fewest_runs_that_find_a_change_of_the_band_beyond_it) {
    // The detectable change steps with the exact tests' counts, so the fewest
    // runs are checked against their neighbours, not only against the bound.
    for (const double spread : {0.0, 0.01, 0.03, 0.05, 0.1}) {
        for (const std::size_t family : {std::size_t{1}, std::size_t{18}}) {
            const std::optional<std::size_t> n = runs_needed(spread, family, 0.02);
            ASSERT_TRUE(n) << spread;
            EXPECT_LE(detectable_change(*n, *n, spread, family, 0.02), 0.04) << spread;
            for (std::size_t fewer = 1; fewer < *n; ++fewer) {
                EXPECT_GT(detectable_change(fewer, fewer, spread, family, 0.02), 0.04)
                    << spread << " " << fewer;
            }
        }
    }
    // More spread, more runs; no spread, the fewest from which an interval
    // can be formed.
    EXPECT_LT(*runs_needed(0.01, 18, 0.02), *runs_needed(0.05, 18, 0.02));
    EXPECT_TRUE(std::isinf(detectable_change(*runs_needed(0.0, 18, 0.02) - 1,
                                             *runs_needed(0.0, 18, 0.02) - 1, 0.0, 18, 0.02)));
}

TEST(runs_needed, gives_none_past_the_most_or_without_a_spread) {
    EXPECT_FALSE(runs_needed(2.0, 18, 0.02));
    EXPECT_FALSE(runs_needed(std::numeric_limits<double>::quiet_NaN(), 18, 0.02));
    EXPECT_FALSE(runs_needed(0.05, 0, 0.02));
}

}  // namespace
