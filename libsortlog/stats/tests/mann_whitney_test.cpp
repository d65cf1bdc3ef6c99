#include "libsortlog/stats/mann_whitney.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

std::vector<double> series(int count, double start, double denominator) {
    std::vector<double> values;
    for (int i = 0; i < count; ++i) values.push_back(start + i / denominator);
    return values;
}

std::vector<double> residues(int count, int factor, int modulus, double offset) {
    std::vector<double> values;
    for (int i = 0; i < count; ++i) {
        values.push_back(static_cast<double>(i * factor % modulus) / modulus + offset);
    }
    return values;
}

// The reference p-values and U (of the first sample) are scipy 1.10.1's, from
//   /usr/bin/python3 -c "from scipy.stats import mannwhitneyu;
//     print(mannwhitneyu(X, Y, alternative='two-sided', method=METHOD))"
// (one line)
// with X, Y and METHOD as in each case:
//   exact_small:     [1.81,1.79,1.84,2.01,1.83], [1.75,1.70,1.78,1.80,1.82,1.69], 'exact'
//   exact_separated: [2.0+i/100 for i in range(10)], [1.5+i/100 for i in range(10)], 'exact'
//   exact_largest:   [i/49 for i in range(49)], [0.3+i/50 for i in range(49)], 'exact'
//   ties:            [1,2,2,3,4], [2,3,3,5,6,7], 'asymptotic'
//   exact_60_55:     [(i*7919)%1000/1000 for i in range(60)],
//                    [(i*104729)%997/997+0.1 for i in range(55)], 'exact'
//   large:           the same with range(250) and range(230), 'asymptotic'
//   all_equal:       [1,1,1], [1,1], 'asymptotic'
//   one_against_60:  [0.5], [1+i/100 for i in range(60)], 'exact'
//   three_against_500: [0.5,0.6,2.7], [1+i/1000 for i in range(500)], 'exact'
//   deep_tail:       [i/7 for i in range(120)], [0.3+i/11 for i in range(90)], 'exact'
TEST(mann_whitney_u, matches_scipy) {
    struct u_case {
        const char* name;
        std::vector<double> first;
        std::vector<double> second;
        double scipy_u_of_first;
        double scipy_p;
        bool exact;
    };
    const std::vector<u_case> cases{
        {"exact_small",
         {1.81, 1.79, 1.84, 2.01, 1.83},
         {1.75, 1.70, 1.78, 1.80, 1.82, 1.69},
         27.0,
         0.030303030303030304,
         true},
        {"exact_separated", series(10, 2.0, 100), series(10, 1.5, 100), 100.0,
         1.082508822446903e-05, true},
        {"exact_largest", series(49, 0, 49), series(49, 0.3, 50), 595.0, 1.0167099043592115e-05,
         true},
        {"ties", {1, 2, 2, 3, 4}, {2, 3, 3, 5, 6, 7}, 6.0, 0.11390314458853068, false},
        {"exact_60_55", residues(60, 7919, 1000, 0), residues(55, 104729, 997, 0.1), 1499.0,
         0.40085534062659467, true},
        {"large", residues(250, 7919, 1000, 0), residues(230, 104729, 997, 0.1), 23935.0,
         0.0015176585971428405, false},
        {"all_equal", {1, 1, 1}, {1, 1}, 3.0, 1.0, false},
        // A few runs against many: the normal approximation could never
        // reach p < 0.05 here, the exact distribution can.
        {"one_against_60", {0.5}, series(60, 1, 100), 0.0, 0.03278688524590164, true},
        {"three_against_500",
         {0.5, 0.6, 2.7},
         series(500, 1, 1000),
         500.0,
         0.3363266734018674,
         true},
        {"deep_tail", series(120, 0, 7), series(90, 0.3, 11), 8014.0, 7.305409559466695e-10, true},
    };
    for (const u_case& c : cases) {
        SCOPED_TRACE(c.name);
        const u_test test = mann_whitney_u(c.first, c.second);
        const double pairs = static_cast<double>(c.first.size() * c.second.size());
        EXPECT_DOUBLE_EQ(test.u, pairs - c.scipy_u_of_first);
        EXPECT_NEAR(test.p_value, c.scipy_p, c.scipy_p * 1e-9);
        EXPECT_EQ(test.exact, c.exact);
        // The test is two-sided: swapping the samples changes nothing but U.
        const u_test swapped = mann_whitney_u(c.second, c.first);
        EXPECT_DOUBLE_EQ(swapped.u, c.scipy_u_of_first);
        EXPECT_NEAR(swapped.p_value, c.scipy_p, c.scipy_p * 1e-9);
    }
}

TEST(mann_whitney_u, uses_the_exact_distribution_while_it_is_quick_and_untied) {
    EXPECT_TRUE(mann_whitney_u(series(200, 0, 7), series(200, 0.5, 3)).exact);
    EXPECT_TRUE(mann_whitney_u(series(3, 0, 7), series(800000, 0.5, 3)).exact);
    EXPECT_FALSE(mann_whitney_u(series(201, 0, 7), series(200, 0.5, 3)).exact);
    EXPECT_FALSE(mann_whitney_u({1, 2, 3}, {3, 4, 5}).exact);
}

// P(U <= u) and the interval's rank from scipy's exact distribution:
//   /usr/bin/python3 -c "from scipy.stats._mannwhitneyu import _mwu_state;
//     import numpy as np; c = _mwu_state.cdf(np.arange(M * N // 2 + 1), M, N);
//     k = int(np.sum(c <= 0.025)); print(k, c[0], c[k - 1], c[k], c[-1])"
TEST(u_lower_tail, matches_scipy_and_gives_the_interval_rank) {
    struct tail_case {
        std::size_t m;
        std::size_t n;
        std::size_t rank;
        std::vector<std::pair<std::size_t, double>> tail;  // u, P(U <= u)
    };
    const std::vector<tail_case> cases{
        {1, 39, 1, {{0, 0.025}, {1, 0.05}, {19, 0.5000000000000001}}},
        {1, 60, 1, {{0, 0.01639344262295082}, {1, 0.03278688524590164}, {30, 0.5081967213114756}}},
        {2, 8, 1, {{0, 0.022222222222222223}, {1, 0.044444444444444446}, {8, 0.5555555555555556}}},
        {3, 5, 1, {{0, 0.017857142857142856}, {1, 0.03571428571428571}, {7, 0.5}}},
        {4, 4, 1, {{0, 0.014285714285714285}, {1, 0.02857142857142857}, {8, 0.5571428571428572}}},
        {10,
         10,
         24,
         {{0, 5.412544112234515e-06},
          {23, 0.021628526272489117},
          {24, 0.02621295113555175},
          {50, 0.5147437701617269}}},
        {20,
         20,
         128,
         {{0, 7.254444551924842e-12},
          {127, 0.02454516259468622},
          {128, 0.02619976093642486},
          {200, 0.5053341834378735}}},
        {5,
         200,
         245,
         {{0, 3.481398619629834e-10},
          {244, 0.02451754716134344},
          {245, 0.025005095801491017},
          {500, 0.501475394628118}}},
        {3,
         500,
         264,
         {{0, 4.742876566969346e-08},
          {263, 0.02493491469059062},
          {264, 0.025216688987434267},
          {750, 0.5007470267736802}}},
        {49,
         49,
         925,
         {{0, 3.925014596481661e-29},
          {924, 0.024785665264844034},
          {925, 0.025206438557472136},
          {1200, 0.4999999999999996}}},
        {100,
         80,
         3320,
         {{0, 3.3247573319337674e-53},
          {3319, 0.024973928227863148},
          {3320, 0.02514374380214973},
          {4000, 0.5005727666616107}}},
    };
    for (const tail_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.m) + " against " + std::to_string(c.n));
        for (const auto& [m, n] : {std::pair{c.m, c.n}, std::pair{c.n, c.m}}) {
            const std::vector<double> tail = u_lower_tail(m, n, m * n / 2);
            for (const auto& [u, p] : c.tail) EXPECT_NEAR(tail[u], p, p * 1e-9) << u;
            // Distinct values: the rank depends on the counts alone.
            EXPECT_EQ(mann_whitney_u(series(static_cast<int>(m), 0, 7),
                                     series(static_cast<int>(n), 0.1, 9))
                          .interval_rank,
                      c.rank);
        }
        EXPECT_TRUE(shift_interval_possible(c.m, c.n));
    }
    // Below 40 arrangements no interval is possible.
    for (const auto& [m, n] :
         {std::pair<std::size_t, std::size_t>{1, 38}, {2, 7}, {3, 4}, {3, 3}, {0, 10}}) {
        EXPECT_FALSE(shift_interval_possible(m, n)) << m << " against " << n;
        if (m > 0) {
            EXPECT_EQ(mann_whitney_u(series(static_cast<int>(m), 0, 7),
                                     series(static_cast<int>(n), 0.1, 9))
                          .interval_rank,
                      0u);
        }
    }
}

TEST(mann_whitney_u, gives_the_normal_approximations_rank_beyond_the_exact_range) {
    // 300 against 300 (no longer exact): mn/2 - 1/2 - 1.959964 sqrt(mn(m+n+1)/12)
    // = 45000 - 0.5 - 1.959964 * 2123.09 = 40838.3, rounded down, plus 1.
    const u_test test = mann_whitney_u(series(300, 0, 7), series(300, 0.1, 9));
    EXPECT_FALSE(test.exact);
    EXPECT_EQ(test.interval_rank, 40839u);
}

TEST(u_test_can_reject, needs_an_arrangement_rarer_than_alpha) {
    struct reach_case {
        std::size_t first;
        std::size_t second;
        bool can;
    };
    // 2 / C(m + n, m) < 0.05 needs C(m + n, m) > 40.
    const std::vector<reach_case> cases{{0, 10, false}, {3, 3, false},  {3, 4, false},
                                        {3, 5, true},   {4, 4, true},   {2, 7, false},
                                        {8, 2, true},   {1, 39, false}, {40, 1, true}};
    for (const reach_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " against " + std::to_string(c.second));
        EXPECT_EQ(u_test_can_reject(c.first, c.second, 0.05), c.can);
    }
}

}  // namespace
