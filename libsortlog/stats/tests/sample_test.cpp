/*
 * Checks that sample rejects NaN on construction, and that median, quartiles_of, median_interval,
 * mann_whitney_u and hodges_lehmann throw on a plain list holding NaN. It also checks that a
 * sample's values come back in ascending order with both infinities kept, and that numbers_among
 * drops only NaN.
 */
#include "libsortlog/stats/sample.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "libsortlog/stats/descriptive.h"
#include "libsortlog/stats/hodges_lehmann.h"
#include "libsortlog/stats/intervals.h"
#include "libsortlog/stats/mann_whitney.h"

namespace {

constexpr double nan_value = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

TEST(sample, refuses_nan_at_the_door_of_every_statistic) {
    const std::vector<double> with_nan{1, nan_value, 3, 4, 5, 6};
    EXPECT_THROW(sample{with_nan}, std::invalid_argument);
    // A list of values reaches no statistic without passing the door.
    EXPECT_THROW(median(with_nan), std::invalid_argument);
    EXPECT_THROW(quartiles_of(with_nan), std::invalid_argument);
    EXPECT_THROW(median_interval(with_nan), std::invalid_argument);
    EXPECT_THROW(mann_whitney_u(with_nan, {1.0}), std::invalid_argument);
    EXPECT_THROW(hodges_lehmann({1.0}, with_nan, 0), std::invalid_argument);
}

TEST(sample, holds_its_values_sorted_infinities_kept) {
    // Infinities sort to the ends: the five values become -inf, 1, 2, 3, inf, and the median is
    // the middle one, 2.
    const sample s{3, -inf, 1, inf, 2};
    EXPECT_EQ(s.sorted(), (std::vector<double>{-inf, 1, 2, 3, inf}));
    EXPECT_EQ(median(s), 2);
}

TEST(sample, numbers_among_leaves_out_only_nan) {
    // Both NaNs are dropped, while inf is kept and sorts last.
    const sample s = sample::numbers_among({nan_value, 4, inf, nan_value, 2});
    EXPECT_EQ(s.sorted(), (std::vector<double>{2, 4, inf}));
    EXPECT_TRUE(sample::numbers_among({nan_value, nan_value}).empty());
    // A sample that keeps no values has a NaN median rather than throwing.
    EXPECT_TRUE(std::isnan(median(sample::numbers_among({nan_value}))));
}

}  // namespace
