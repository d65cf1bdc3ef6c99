#include "logview/mann_whitney.h"

#include <string>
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
//   large:           [(i*7919)%1000/1000 for i in range(60)],
//                    [(i*104729)%997/997+0.1 for i in range(55)], 'asymptotic'
//   all_equal:       [1,1,1], [1,1], 'asymptotic'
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
        {"large", residues(60, 7919, 1000, 0), residues(55, 104729, 997, 0.1), 1499.0,
         0.39943080374830087, false},
        {"all_equal", {1, 1, 1}, {1, 1}, 3.0, 1.0, false},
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

TEST(mann_whitney_u, uses_the_exact_distribution_only_while_it_is_small_and_untied) {
    EXPECT_TRUE(mann_whitney_u(series(largest_exact_sample, 0, 7), series(3, 0.5, 3)).exact);
    EXPECT_FALSE(mann_whitney_u(series(largest_exact_sample + 1, 0, 7), series(3, 0.5, 3)).exact);
    EXPECT_FALSE(mann_whitney_u({1, 2, 3}, {3, 4, 5}).exact);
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
