/*
 * Compares one_sample_t with scipy's ttest_1samp on the mean, the p-value, the degrees of freedom
 * and the interval at confidence 1 - 0.05 / 18, then pins the results for fewer than two values
 * and for values without spread.
 */
#include "libsortlog/stats/one_sample_t.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(one_sample_t, matches_scipy) {
    // r = stats.ttest_1samp(d, 0); r.pvalue; r.confidence_interval(1 - 0.05 / 18)
    struct t_case {
        std::vector<double> values;
        double mean;
        double p_value;
        double low;
        double high;
    };
    const std::vector<t_case> cases{
        {{0.1, -0.05, 0.2, 0.15, 0.05, 0.12}, 0.09500000000000001, 0.04392032241247265,
         -0.0990887345720635, 0.2890887345720635},
        {{-0.02, -0.03, -0.01, -0.025}, -0.02125, 0.015587358121496144, -0.0602285141468871,
         0.01772851414688709},
    };
    for (const t_case& c : cases) {
        // The level 1 - 0.05 / 18, about 0.99722, is the one the scipy line passes to
        // confidence_interval.
        const one_sample_t_test t = one_sample_t(c.values, 1 - 0.05 / 18);
        ASSERT_TRUE(t.range);
        EXPECT_NEAR(t.mean, c.mean, 1e-12);
        EXPECT_NEAR(t.p_value, c.p_value, 1e-9 * c.p_value);
        // The bounds get an absolute tolerance, while the p-value above gets a relative one
        // because it is small.
        EXPECT_NEAR(t.range->low, c.low, 1e-9);
        EXPECT_NEAR(t.range->high, c.high, 1e-9);
        // The degrees of freedom must equal the value count minus one exactly, as a double.
        EXPECT_EQ(t.degrees_of_freedom, static_cast<double>(c.values.size() - 1));
    }
}

TEST(one_sample_t, has_no_interval_below_two_values_and_a_point_without_spread) {
    EXPECT_FALSE(one_sample_t({}).range);
    EXPECT_TRUE(std::isnan(one_sample_t({}).mean));
    EXPECT_FALSE(one_sample_t({0.3}).range);
    EXPECT_TRUE(std::isnan(one_sample_t({0.3}).p_value));
    // With zero spread the interval shrinks to the mean, and a nonzero mean gives p 0. A zero mean
    // with zero spread gives p 1.
    const one_sample_t_test same = one_sample_t({0.25, 0.25, 0.25});
    ASSERT_TRUE(same.range);
    EXPECT_EQ(same.range->low, 0.25);
    EXPECT_EQ(same.range->high, 0.25);
    EXPECT_EQ(same.p_value, 0.0);
    EXPECT_EQ(one_sample_t({0.0, 0.0}).p_value, 1.0);
}

}  // namespace
