#include "libsortlog/stats/yuen_welch.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(yuen_welch, matches_scipy) {
    // scipy's Yuen test, the interval from its statistic and Welch's degrees
    // of freedom over scipy's winsorized samples, at the level of 18 sizes:
    //   import numpy as np; from scipy import stats; from scipy.stats import mstats
    //   r = stats.ttest_ind(after, before, equal_var=False, trim=0.2)
    //   diff = stats.trim_mean(after, 0.2) - stats.trim_mean(before, 0.2)
    //   se = diff / r.statistic
    //   d(x): n = len(x); g = int(0.2 * n); h = n - 2 * g
    //         w = mstats.winsorize(np.sort(x), limits=(g / n, g / n))
    //         return (n - 1) * np.var(w, ddof=1) / (h * (h - 1)), h
    //   df = (da + db)**2 / (da**2 / (ha - 1) + db**2 / (hb - 1))
    //   diff -+ stats.t.ppf(1 - 0.05 / 18 / 2, df) * se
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
         0.3025, 0.002350368918011018, 5.917485453100955, 0.010096413672645521,
         0.5949035863273544},
        {"a wild value trimmed away, unequal counts",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 100},
         {2.5, 3.1, 2.9, 3.3, 3.0},
         -2.5, 0.08974993468465989, 5.046890137570238, -8.984891940931067, 3.9848919409310684},
        {"thirty quiet runs against six noisy ones",
         {0.58, 0.61, 0.59, 0.6,  0.57, 0.62, 0.6,  0.58, 0.61, 0.59,
          0.6,  0.6,  0.61, 0.58, 0.59, 0.6,  0.62, 0.57, 0.6,  0.59,
          0.61, 0.6,  0.58, 0.6,  0.59, 0.61, 0.6,  0.6,  0.59, 0.62},
         {0.5, 0.71, 0.55, 0.66, 0.62, 0.58},
         0.004722222222222405, 0.8949525890497128, 3.0355012610372754, -0.291102345644274,
         0.3005467900887188},
        {"two against two, nothing trimmed",
         {3, 1},
         {2, 5},
         1.5, 0.5038378637419374, 1.7422680412371134, -46.76233688570458, 49.76233688570458},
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
