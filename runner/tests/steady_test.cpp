#include "runner/steady.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

size_summary size_with(int size, double median, std::optional<interval> range) {
    size_summary s;
    s.size = size;
    s.median_speedup = median;
    s.median_interval = range;
    return s;
}

TEST(steadiness_of, takes_the_widest_interval_either_side_of_its_median) {
    const double none = std::numeric_limits<double>::quiet_NaN();
    log_summary summary;
    summary.sizes = {size_with(10000, 2.0, interval{1.9, 2.04}),
                     size_with(15000, 1.0, interval{0.97, 1.08}),
                     size_with(22500, none, std::nullopt)};  // no sample: left out
    const steadiness s = steadiness_of(summary);
    EXPECT_NEAR(s.widest, 0.08, 1e-12);
    EXPECT_EQ(s.widest_size, 15000);
    EXPECT_TRUE(steady_within(s, 0.08 + 1e-9));
    EXPECT_FALSE(steady_within(s, 0.05));

    // A size with samples but no interval yet is never steady.
    summary.sizes.push_back(size_with(33750, 2.0, std::nullopt));
    EXPECT_TRUE(std::isinf(steadiness_of(summary).widest));
    EXPECT_FALSE(steady_within(steadiness_of(summary), 1e9));

    // Nor is a log without a sample.
    EXPECT_FALSE(steady_within(steadiness_of(log_summary{}), 1e9));
}

}  // namespace
