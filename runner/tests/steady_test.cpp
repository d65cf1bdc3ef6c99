/*
 * Checks that steadiness_of reports the largest relative distance from any size's median speedup
 * to either end of that size's interval, along with that size, and that steady_within compares
 * this width against a tolerance, counting equality as steady.
 */
#include "runner/steady.h"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Builds a summary for one size; a NaN median marks a size with no sample.
size_summary size_with(int size, double median, std::optional<interval> range) {
    size_summary s;
    s.size = size;
    s.median_speedup = median;
    s.median_interval = range;
    return s;
}

TEST(steadiness_of, takes_the_widest_interval_either_side_of_its_median) {
    const double none = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct steady_case {
        const char* name;
        std::vector<size_summary> sizes;
        double widest;  // infinite: never steady
        int widest_size;
    };
    // In the first case, 15000's interval reaches (1.08 - 1.0) / 1.0 = 0.08 above its median, more
    // than 10000's (2.0 - 1.9) / 2.0 = 0.05 below, so 15000 is the widest.
    const steady_case cases[] = {
        {"the widest on its high side",
         {size_with(10000, 2.0, interval{1.9, 2.04}), size_with(15000, 1.0, interval{0.97, 1.08}),
          size_with(22500, none, std::nullopt)},  // no sample: left out
         0.08,
         15000},
        {"the widest on its low side",
         {size_with(10000, 2.0, interval{1.84, 2.04}), size_with(15000, 1.0, interval{0.97, 1.06})},
         0.08,
         10000},
        {"a size with samples but no interval yet",
         {size_with(10000, 2.0, interval{1.9, 2.04}), size_with(15000, 2.0, std::nullopt)},
         inf,
         15000},
        {"an infinite median, whose width is inf - inf",
         {size_with(10000, 2.0, interval{1.9, 2.04}), size_with(15000, inf, interval{2.0, inf})},
         inf,
         15000},
        {"no size with a sample", {size_with(10000, none, std::nullopt)}, inf, 0},
        {"no size at all", {}, inf, 0},
    };
    for (const steady_case& c : cases) {
        SCOPED_TRACE(c.name);
        log_summary summary;
        summary.sizes = c.sizes;
        const steadiness s = steadiness_of(summary);
        EXPECT_EQ(s.widest_size, c.widest_size);
        if (std::isinf(c.widest)) {
            EXPECT_TRUE(std::isinf(s.widest)) << s.widest;
            // An infinite width fails even a huge tolerance.
            EXPECT_FALSE(steady_within(s, 1e9));
        } else {
            EXPECT_NEAR(s.widest, c.widest, 1e-12);
            // The 1e-9 margins on both sides pin the comparison to the width itself.
            EXPECT_TRUE(steady_within(s, c.widest + 1e-9));
            EXPECT_FALSE(steady_within(s, c.widest - 1e-9));
        }
    }
    // Within +-25 % takes in an interval that reaches exactly 25 % from its
    // median (binary fractions, so exactly).
    log_summary edge;
    // The low side gives (2.0 - 1.5) / 2.0 = 0.25 and the high side 0.125, so the width is 0.25.
    edge.sizes = {size_with(10000, 2.0, interval{1.5, 2.25})};
    EXPECT_TRUE(steady_within(steadiness_of(edge), 0.25));
}

}  // namespace
