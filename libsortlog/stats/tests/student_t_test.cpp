/*
 * Checks student_t_quantile and student_t_upper_tail against reference values tabulated with
 * scipy. The degrees of freedom run from half a degree to a million, and the probabilities reach
 * 1e-10. Quantiles are compared within a tolerance that scales with their size, and tails within
 * one relative to the tail itself. It also checks that both functions return NaN for a probability
 * of 0 or 1 and for degrees of freedom of zero or below.
 */
#include "libsortlog/stats/student_t.h"

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(student_t_quantile, matches_scipy_from_half_a_degree_of_freedom_to_a_million) {
    // /usr/bin/python3 -c "from scipy.stats import t
    // for d in [0.5, 1, 1.7, 2, 3, 4.5, 7, 12.3, 30, 100, 1e6]:
    //     print(d, [float(t.ppf(p, d)) for p in [0.05/36/2, 0.05/18/2, 1e-10, 0.025,
    //                                            0.3, 0.5, 0.9, 0.975]])"
    // The first two are the tails of 36 and 18 intervals holding together at 95 %.
    const std::vector<double> levels{0.05 / 36 / 2, 0.05 / 18 / 2, 1e-10, 0.025,
                                     0.3,           0.5,           0.9,   0.975};
    // Each row pairs a degrees of freedom with eight quantiles in the order of levels. The 0.5
    // column is 0 throughout, and the 0.025 and 0.975 columns mirror each other because the
    // distribution is symmetric. At half a degree the 1e-10 quantile reaches about -1e19.
    const std::vector<std::pair<double, std::vector<double>>> table{
        {0.5, {-213267.92617419327, -53316.981592773554, -1.0284911563163486e+19,
               -164.55767352096126, -1.0095258786071655, 0, 10.270324410234544,
               164.55767352096103}},
        {1, {-458.3655088839055, -229.18166360940484, -3183098861.837907, -12.706204736432102,
             -0.7265425280172028, 0, 3.0776835372078066, 12.706204736432095}},
        {1.7, {-43.101184661411374, -28.65695017122359, -456170.0888873751, -5.118838989314297,
               -0.6353009164288377, 0, 2.0413497586257767, 5.118838989314295}},
        {2, {-26.804856788401803, -18.93411459266339, -70710.67810804815, -4.3026527299112765,
             -0.6172133998483679, 0, 1.8856180831641507, 4.302652729911275}},
        {3, {-11.56318117694515, -9.129392351849399, -2225.769284683086, -3.1824463052842638,
             -0.5843897272635452, 0, 1.637744357215907, 3.182446305284263}},
        {4.5, {-7.010620233200243, -5.926291262038127, -241.11742887668655, -2.6589123472044043,
               -0.5635058039358407, 0, 1.5008853173934673, 2.6589123472044034}},
        {7, {-5.106847797006443, -4.506154847438483, -53.835579514581795, -2.3646242510103,
             -0.5491096579472403, 0, 1.4149239276488585, 2.3646242510102993}},
        {12.3, {-4.104599889838665, -3.7264208191318673, -18.774304313952477, -2.172933481755949,
                -0.5382642316061468, 0, 1.3542946376388418, 2.1729334817559485}},
        {30, {-3.523095129507053, -3.25936287143044, -9.377489784984645, -2.042272456301238,
              -0.5300190028613372, 0, 1.3104150225671307, 2.0422724563012373}},
        {100, {-3.2889676269674344, -3.0674428416412254, -7.083375479740876, -1.983971518449634,
               -0.5260762705978268, 0, 1.2900747613398769, 1.9839715184496334}},
        {1e6, {-3.1969591969918243, -2.991323554583123, -6.361406848876743, -1.959966356814107,
               -0.5244006798602089, 0, 1.2815524121299386, 1.9599663568141066}},
    };
    // scipy's quantiles and its own tails agree to about 1e-9 (t.sf(t.ppf(0.9,
    // 3), 3) is 0.0999999996), which the tolerance allows for.
    for (const auto& [df, quantiles] : table) {
        for (std::size_t i = 0; i < levels.size(); ++i) {
            // The tolerance is relative past a magnitude of 1: at 0.5 degrees and p 1e-10, the
            // quantile -1.03e19 may be off by about 1.03e11, while -0.53 at a million degrees may
            // be off by only 1e-8.
            EXPECT_NEAR(student_t_quantile(levels[i], df), quantiles[i],
                        1e-8 * std::fmax(1.0, std::fabs(quantiles[i])))
                << "df " << df << " p " << levels[i];
        }
    }
    // Infinitely many degrees of freedom: the normal distribution.
    EXPECT_NEAR(student_t_quantile(0.025, std::numeric_limits<double>::infinity()),
                -1.959963984540054, 1e-9);
}

// The cases include a far tail at 3 degrees, a huge argument at 1.5 degrees, fractional degrees of
// freedom and a negative argument.
TEST(student_t_upper_tail, keeps_its_precision_far_out_and_refuses_what_has_none) {
    // /usr/bin/python3 -c "from scipy.stats import t
    // print([t.sf(x, d) for x, d in [(40, 3), (1e5, 1.5), (0.1, 2.5), (2, 1e6)]])"
    const std::vector<std::pair<std::pair<double, double>, double>> cases{
        {{40, 3}, 1.719034039457927e-05},
        {{1e5, 1.5}, 1.192448240459836e-08},
        {{0.1, 2.5}, 0.4639032720312448},
        {{2, 1e6}, 0.0227502669256596},
        {{-0.1, 2.5}, 1 - 0.4639032720312448},
    };
    for (const auto& [at, tail] : cases) {
        // The tolerance is relative to the tail, so 1.72e-5 must be matched to about 1.7e-14:
        // far-out tails keep their relative precision. The -0.1 case must give 1 minus the tail at
        // 0.1, by symmetry.
        EXPECT_NEAR(student_t_upper_tail(at.first, at.second), tail, 1e-9 * tail)
            << at.first << " " << at.second;
    }
    // An infinite argument leaves exactly zero in the tail.
    EXPECT_EQ(student_t_upper_tail(std::numeric_limits<double>::infinity(), 3), 0.0);
    // Zero degrees of freedom gives NaN rather than a tail.
    EXPECT_TRUE(std::isnan(student_t_upper_tail(1, 0)));
    // Probabilities of 0 and 1 would have infinite quantiles, but both come back as NaN.
    EXPECT_TRUE(std::isnan(student_t_quantile(0, 5)));
    EXPECT_TRUE(std::isnan(student_t_quantile(1, 5)));
    EXPECT_TRUE(std::isnan(student_t_quantile(0.3, -1)));
}

}  // namespace
