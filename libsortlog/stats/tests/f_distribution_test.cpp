/*
 * Checks f_quantile against scipy's values and, by feeding each quantile back through
 * f_distribution, that the two functions invert each other; it also pins the NaN and endpoint
 * results at the edges of their domains.
 */
#include "libsortlog/stats/f_distribution.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(f_distribution, quantiles_match_scipy) {
    // stats.f.ppf(p, d1, d2): the tails the guarded degrees of freedom ask
    // for, far tails, one degree of freedom and fractional ones.
    struct f_case {
        double p, d1, d2, quantile;
    };
    const std::vector<f_case> cases{
        {0.1, 5, 29, 0.3148247272950644},   {0.9, 5, 29, 2.0565830962286475},
        {0.1, 1, 1, 0.025085630936916573},  {0.9, 29, 5, 3.1763705748016617},
        {0.5, 10, 10, 1.0000000000000004},  {1e-6, 3, 7, 7.551020880432817e-05},
        {0.999999, 3, 7, 151.26567708726876}, {0.1, 2.5, 40.5, 0.1521001919086264},
    };
    for (const f_case& c : cases) {
        SCOPED_TRACE(c.p);
        const double q = f_quantile(c.p, c.d1, c.d2);
        // The tolerance scales with the quantile, since the expected values run from about 7.6e-05
        // up to about 151.
        EXPECT_NEAR(q, c.quantile, 1e-9 * c.quantile);
        // The round trip is checked on p with an absolute tolerance, so it also covers the far
        // tails at 1e-6 and 0.999999.
        EXPECT_NEAR(f_distribution(q, c.d1, c.d2), c.p, 1e-12);
    }
}

TEST(f_distribution, refuses_what_has_no_quantile) {
    EXPECT_TRUE(std::isnan(f_quantile(0.0, 5, 5)));
    EXPECT_TRUE(std::isnan(f_quantile(1.0, 5, 5)));
    EXPECT_TRUE(std::isnan(f_quantile(0.5, 0, 5)));
    EXPECT_TRUE(std::isnan(f_quantile(0.5, 5, -1)));
    EXPECT_TRUE(std::isnan(f_distribution(NAN, 5, 5)));
    // The endpoints come out exactly: 0 at zero and 1 at infinity.
    EXPECT_EQ(f_distribution(0.0, 5, 5), 0.0);
    EXPECT_EQ(f_distribution(INFINITY, 5, 5), 1.0);
}

}  // namespace
