/*
 * Checks that runs_needed_text phrases the runs a change at one size needs from runs_needed's
 * answer for the comparison's spread, family and noise, that it says over 1000 when the spread
 * seen is wide, and that it gives an empty string when the spread seen is not a number.
 */
#include "libsortlog/report/phrases.h"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "libsortlog/stats/power.h"

namespace {

TEST(runs_needed_text, says_the_runs_at_the_spread_seen_or_nothing) {
    log_comparison comparison;
    comparison.sizes_compared = 18;
    comparison.family = 18;
    comparison.noise = 0.02;
    comparison.seen_spread = 0.05;
    EXPECT_EQ(runs_needed_text(comparison),
              "a 4.0% change at a size needs about " +
                  std::to_string(*runs_needed(0.05, 18, 0.02)) +
                  " runs in each log at the spread seen\n");
    // Against two logs the sizes of both are the family, at its level.
    comparison.family = 36;
    // The larger family must ask for more runs than the smaller one; otherwise the next
    // expectation could pass without the family being read at all.
    ASSERT_GT(*runs_needed(0.05, 36, 0.02), *runs_needed(0.05, 18, 0.02));
    EXPECT_EQ(runs_needed_text(comparison),
              "a 4.0% change at a size needs about " +
                  std::to_string(*runs_needed(0.05, 36, 0.02)) +
                  " runs in each log at the spread seen\n");
    comparison.family = 18;
    comparison.seen_spread = 2.0;
    EXPECT_EQ(runs_needed_text(comparison),
              "a 4.0% change at a size needs over 1000 runs in each log at the spread seen\n");
    comparison.seen_spread = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(runs_needed_text(comparison), "");
}

}  // namespace
