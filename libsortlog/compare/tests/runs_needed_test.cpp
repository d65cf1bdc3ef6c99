/*
 * Tests runs_needed and runs_needed_text. For each spread and family size, runs_needed(spread,
 * family, 0.02) must give the smallest equal run count per log at which detectable_change falls to
 * 0.04 or below. Every smaller count is also checked, not just the bound. A spread of 2.0, a NaN
 * spread or a family of zero must give no count. runs_needed_text reads sizes_compared, noise and
 * seen_spread from a log_comparison and says that count, an "over 1000 runs" sentence when there
 * is none, or nothing for NaN.
 */
#include "libsortlog/compare/runs_needed.h"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "libsortlog/compare/compare.h"

namespace {

TEST(runs_needed, is_the_fewest_runs_that_find_a_change_of_the_band_beyond_it) {
    // The detectable change steps with the exact tests' counts, so the fewest
    // runs are checked against their neighbours, not only against the bound.
    for (const double spread : {0.0, 0.01, 0.03, 0.05, 0.1}) {
        for (const std::size_t family : {std::size_t{1}, std::size_t{18}}) {
            const std::optional<std::size_t> n = runs_needed(spread, family, 0.02);
            ASSERT_TRUE(n) << spread;
            EXPECT_LE(detectable_change(*n, *n, spread, family, 0.02), 0.04) << spread;
            // Every count from 1 up must miss 0.04, so an n above the fewest fails here.
            for (std::size_t fewer = 1; fewer < *n; ++fewer) {
                EXPECT_GT(detectable_change(fewer, fewer, spread, family, 0.02), 0.04)
                    << spread << " " << fewer;
            }
        }
    }
    // More spread, more runs; no spread, the fewest from which Holm's
    // p-value can be reached over 18 sizes.
    EXPECT_LT(*runs_needed(0.01, 18, 0.02), *runs_needed(0.05, 18, 0.02));
    // With no spread, one run below the fewest leaves the detectable change infinite.
    EXPECT_TRUE(std::isinf(detectable_change(*runs_needed(0.0, 18, 0.02) - 1,
                                             *runs_needed(0.0, 18, 0.02) - 1, 0.0, 18, 0.02)));
}

TEST(runs_needed, gives_none_past_the_most_or_without_a_spread) {
    EXPECT_FALSE(runs_needed(2.0, 18, 0.02));
    EXPECT_FALSE(runs_needed(std::numeric_limits<double>::quiet_NaN(), 18, 0.02));
    EXPECT_FALSE(runs_needed(0.05, 0, 0.02));
}

TEST(runs_needed_text, says_the_runs_at_the_spread_seen_or_nothing) {
    log_comparison comparison;
    comparison.sizes_compared = 18;
    comparison.noise = 0.02;
    comparison.seen_spread = 0.05;
    EXPECT_EQ(runs_needed_text(comparison),
              "a 4.0% change at a size needs about " +
                  std::to_string(*runs_needed(0.05, 18, 0.02)) +
                  " runs in each log at the spread seen\n");
    // Spread 2.0 has no run count, so the text gives the cap instead.
    comparison.seen_spread = 2.0;
    EXPECT_EQ(runs_needed_text(comparison),
              "a 4.0% change at a size needs over 1000 runs in each log at the spread seen\n");
    comparison.seen_spread = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(runs_needed_text(comparison), "");
}

}  // namespace
