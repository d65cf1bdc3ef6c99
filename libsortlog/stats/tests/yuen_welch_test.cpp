#include "libsortlog/stats/yuen_welch.h"

#include <cmath>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(yuen_welch, matches_scipy) {
    // scipy's Yuen test, the interval from its statistic and the guarded
    // degrees of freedom over scipy's winsorized samples, at the level of 18
    // sizes:
    //   import numpy as np; from scipy import stats; from scipy.stats import mstats
    //   r = stats.ttest_ind(after, before, equal_var=False, trim=0.2)
    //   diff = stats.trim_mean(after, 0.2) - stats.trim_mean(before, 0.2)
    //   se = diff / r.statistic
    //   d(x): n = len(x); g = int(0.2 * n); h = n - 2 * g
    //         w = mstats.winsorize(np.sort(x), limits=(g / n, g / n))
    //         return (n - 1) * np.var(w, ddof=1) / (h * (h - 1)), h
    //   welch = lambda a, b: (a + b)**2 / (a**2 / (ha - 1) + b**2 / (hb - 1))
    //   up = stats.f.ppf(0.9, ha - 1, hb - 1); lo = stats.f.ppf(0.1, ha - 1, hb - 1)
    //   df = min(welch(da, db), welch(da / up, db), welch(da / lo, db))
    //   p = 2 * stats.t.sf(abs(diff / se), df)
    //   q = optimize.brentq(lambda t: stats.t.sf(t, df) - 0.05 / 18 / 2, 0.5, 1000,
    //                       xtol=1e-14, rtol=1e-15)
    //   diff -+ q * se
    // (stats.t.ppf itself is off by 2e-9 at 3.86 degrees of freedom; its own
    // tail at this q is the level's.)
    // (Welch's own degrees of freedom would be 5.92, 5.05, 3.04 and 1.74.)
    struct yuen_case {
        const char* name;
        std::vector<double> before;
        std::vector<double> after;
        double difference;
        double p_value;
        double df;
        double low;
        double high;
    };
    const std::vector<yuen_case> cases{
        {"six against six",
         {0.1, 0.3, 0.2, 0.25, 0.15, 0.4},
         {0.5, 0.45, 0.7, 0.52, 0.48, 0.61},
         0.3025, 0.007763577876864769, 3.8595118292713866, -0.10212933815746328,
         0.7071293381574633},
        {"a wild value trimmed away, unequal counts",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 100},
         {2.5, 3.1, 2.9, 3.3, 3.0},
         -2.5, 0.09012952481156664, 5.01243868531638, -9.01617941969536, 4.01617941969536},
        {"thirty quiet runs against six noisy ones",
         {0.58, 0.61, 0.59, 0.6,  0.57, 0.62, 0.6,  0.58, 0.61, 0.59,
          0.6,  0.6,  0.61, 0.58, 0.59, 0.6,  0.62, 0.57, 0.6,  0.59,
          0.61, 0.6,  0.58, 0.6,  0.59, 0.61, 0.6,  0.6,  0.59, 0.62},
         {0.5, 0.71, 0.55, 0.66, 0.62, 0.58},
         0.004722222222222405, 0.8950323830931427, 3.006823118622823, -0.2949413937908899,
         0.3043858382353347},
        {"two against two, nothing trimmed",
         {3, 1},
         {2, 5},
         1.5, 0.5557319577590207, 1.0222955671829401, -367.09310405054447, 370.09310405054447},
    };
    for (const yuen_case& c : cases) {
        SCOPED_TRACE(c.name);
        const yuen_welch_test t = yuen_welch(c.before, c.after, 1 - 0.05 / 18, 0.2);
        EXPECT_NEAR(t.difference, c.difference, 1e-12);
        EXPECT_NEAR(t.p_value, c.p_value, 1e-9 * c.p_value);
        EXPECT_NEAR(t.degrees_of_freedom, c.df, 1e-9 * c.df);
        ASSERT_TRUE(t.range);
        EXPECT_NEAR(t.range->low, c.low, 1e-9 * std::fabs(c.low));
        EXPECT_NEAR(t.range->high, c.high, 1e-9 * std::fabs(c.high));
    }
}

TEST(guarded_degrees_of_freedom, never_exceed_welchs_and_leave_a_still_sample_to_the_other) {
    const auto welch = [](double a, double b, double ka, double kb) {
        return (a + b) * (a + b) / (a * a / ka + b * b / kb);
    };
    // Either way round, quiet or noisy, few runs or many: at most Welch's,
    // and at least the fewer runs' own.
    for (const double ratio : {0.01, 0.2, 1.0, 5.0, 100.0}) {
        for (const auto& [ka, kb] : {std::pair{5.0, 29.0}, {29.0, 5.0}, {9.0, 9.0}}) {
            SCOPED_TRACE(ratio);
            const double df = guarded_degrees_of_freedom(ratio, 1.0, ka, kb);
            EXPECT_LE(df, welch(ratio, 1.0, ka, kb));
            EXPECT_GE(df, std::fmin(ka, kb) - 1e-9);
        }
    }
    // 6 quiet runs against 30 (the case that missed): guarded, nearly the
    // 6 runs' own 5 where Welch's gives 12.9.
    EXPECT_NEAR(welch(0.05, 1.0 / 30, 5, 29), 12.90, 0.01);
    EXPECT_LT(guarded_degrees_of_freedom(0.05, 1.0 / 30, 5, 29), 8.0);
    // A sample that does not vary: the other's degrees of freedom.
    EXPECT_EQ(guarded_degrees_of_freedom(0.0, 2.0, 5, 29), 29.0);
    EXPECT_EQ(guarded_degrees_of_freedom(2.0, 0.0, 5, 29), 5.0);
}

TEST(yuen_welch, needs_two_values_kept_in_each_sample) {
    EXPECT_EQ(fewest_for_yuen_welch(0.2), 2u);
    EXPECT_EQ(fewest_for_yuen_welch(), 2u);
    EXPECT_EQ(trimmed_mean_of({1, 2, 3, 4, 50}, 0.2).kept, 3u);  // one trimmed from each end
    EXPECT_FALSE(yuen_welch({1.0}, {1.0, 2.0, 3.0}).range);
    EXPECT_TRUE(std::isnan(yuen_welch({1.0}, {1.0, 2.0, 3.0}).p_value));
    EXPECT_TRUE(yuen_welch({1.0, 2.0}, {1.0, 2.0, 3.0}).range);
    EXPECT_TRUE(std::isnan(yuen_welch({}, {1.0, 2.0}).difference));
    // Neither sample varies: the interval is the difference itself.
    const yuen_welch_test still = yuen_welch({1.0, 1.0, 1.0}, {2.0, 2.0});
    ASSERT_TRUE(still.range);
    EXPECT_EQ(still.range->low, 1.0);
    EXPECT_EQ(still.range->high, 1.0);
    EXPECT_EQ(still.p_value, 0.0);
    // An infinite value left after trimming makes no interval.
    EXPECT_FALSE(yuen_welch({1.0, 2.0}, {1.0, std::log(0.0)}).range);
}

}  // namespace
