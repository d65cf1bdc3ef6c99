#include "libsortlog/stats/amdahl.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(serial_fraction, is_the_least_squares_fit_of_one_over_the_speedup) {
    // By hand: x = 1 - 1/p = 0, 1/2, 3/4; y = 1/S - 1/p = 0, 1/8, 3/20;
    // f = (1/16 + 9/80) / (1/4 + 9/16) = 14/65. Each count alone would say
    // 1/4 and 1/5.
    EXPECT_NEAR(serial_fraction({1, 2, 4}, {1.0, 1.6, 2.5}), 14.0 / 65.0, 1e-15);
    // Speedups that follow Amdahl's law give its fraction back.
    std::vector<double> cpus = {1, 2, 4, 8, 16};
    std::vector<double> speedups;
    speedups.reserve(cpus.size());
    for (const double p : cpus) speedups.push_back(1.0 / (0.1 + 0.9 / p));
    EXPECT_NEAR(serial_fraction(cpus, speedups), 0.1, 1e-14);
    // Perfect scaling is 0; none above one CPU is no fit.
    EXPECT_NEAR(serial_fraction({1, 2, 4}, {1, 2, 4}), 0.0, 1e-15);
    EXPECT_TRUE(std::isnan(serial_fraction({1}, {1})));
}

TEST(karp_flatt, is_the_serial_fraction_of_one_count) {
    EXPECT_DOUBLE_EQ(karp_flatt(1.6, 2), 0.25);
    EXPECT_DOUBLE_EQ(karp_flatt(2.5, 4), 0.2);
    EXPECT_NEAR(karp_flatt(4, 4), 0.0, 1e-15);
    EXPECT_TRUE(std::isnan(karp_flatt(1, 1)));
}

TEST(scaling_of, fits_the_medians_and_bootstraps_within_each_count) {
    // Times that do not scatter: every resample is the data, the intervals
    // are points.
    const scaling_fit still =
        scaling_of({1, 2, 4}, {std::vector<double>(6, 8), std::vector<double>(6, 5),
                               std::vector<double>(7, 3.2)});
    ASSERT_EQ(still.relative.size(), 3U);
    EXPECT_DOUBLE_EQ(still.relative[1], 1.6);
    EXPECT_DOUBLE_EQ(still.relative[2], 2.5);
    EXPECT_NEAR(still.fraction, 14.0 / 65.0, 1e-15);
    ASSERT_TRUE(still.fraction_interval);
    EXPECT_NEAR(still.fraction_interval->low, still.fraction, 1e-15);
    EXPECT_NEAR(still.fraction_interval->high, still.fraction, 1e-15);
    ASSERT_TRUE(still.relative_intervals[2]);
    EXPECT_DOUBLE_EQ(still.relative_intervals[2]->low, 2.5);

    // One CPU's times 1, 1, 2, 2, 3, 3; two CPUs' always 1. A resample's
    // median at one CPU runs from 1 to 3 (1 with probability 73/729, 3
    // likewise), so the relative speedup at 2 runs from 1 to 3 and
    // f = 2/S - 1 from -1/3 to 1, while the reference's own is always 1:
    // drawn within each count, never across them.
    const scaling_fit drawn = scaling_of({1, 2}, {{1, 1, 2, 2, 3, 3}, std::vector<double>(6, 1)});
    EXPECT_DOUBLE_EQ(drawn.relative[1], 2.0);
    EXPECT_DOUBLE_EQ(drawn.fraction, 0.0);
    ASSERT_TRUE(drawn.relative_intervals[0] && drawn.relative_intervals[1] && drawn.fraction_interval);
    EXPECT_DOUBLE_EQ(drawn.relative_intervals[0]->low, 1.0);
    EXPECT_DOUBLE_EQ(drawn.relative_intervals[0]->high, 1.0);
    EXPECT_DOUBLE_EQ(drawn.relative_intervals[1]->low, 1.0);
    EXPECT_DOUBLE_EQ(drawn.relative_intervals[1]->high, 3.0);
    EXPECT_NEAR(drawn.fraction_interval->low, -1.0 / 3.0, 1e-15);
    EXPECT_DOUBLE_EQ(drawn.fraction_interval->high, 1.0);

    // The seed fixes the intervals.
    const std::vector<std::vector<double>> times = {
        {10.1, 9.7, 10.4, 10.0, 9.9, 10.2}, {5.6, 5.2, 5.9, 5.4, 5.5, 5.3}, {3.4, 3.1, 3.6, 3.3, 3.2, 3.5}};
    const scaling_fit a = scaling_of({1, 2, 4}, times, 500, 7);
    const scaling_fit b = scaling_of({1, 2, 4}, times, 500, 7);
    ASSERT_TRUE(a.fraction_interval && b.fraction_interval);
    EXPECT_EQ(a.fraction_interval->low, b.fraction_interval->low);
    EXPECT_EQ(a.fraction_interval->high, b.fraction_interval->high);
    EXPECT_LE(a.fraction_interval->low, a.fraction);
    EXPECT_GE(a.fraction_interval->high, a.fraction);
    EXPECT_LT(a.fraction_interval->low, a.fraction_interval->high);

    // Under 6 runs at a count, a median's resamples cannot vary enough for
    // 95 %: no interval rests on that count (one run was a point).
    const scaling_fit few = scaling_of({1, 2, 4}, {times[0], times[1], {3.4, 3.1, 3.6, 3.3, 3.2}});
    EXPECT_TRUE(few.relative_intervals[1]);
    EXPECT_FALSE(few.relative_intervals[2]);
    EXPECT_FALSE(few.fraction_interval);
    EXPECT_FALSE(scaling_of({1, 2}, {{10.0}, {6.0}}).fraction_interval);

    // Without a count above one, or a count without times: no intervals.
    EXPECT_FALSE(scaling_of({1}, {{1, 2}}).fraction_interval);
    const scaling_fit missing = scaling_of({1, 2}, {{1, 2}, {}});
    EXPECT_FALSE(missing.fraction_interval);
    EXPECT_FALSE(missing.relative_intervals[1]);
}

}  // namespace
