#include "libsortlog/stats/multiple_testing.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(holm_adjusted, matches_numpy_and_leaves_out_sizes_without_a_p_value) {
    // /usr/bin/python3 -c "import numpy as np; p = np.array([0.01, 0.04, 0.03,
    //   0.005, 0.2, 0.0001, 0.6]); o = np.argsort(p, kind='stable'); a =
    //   np.minimum(1, np.maximum.accumulate(p[o] * (len(p) - np.arange(len(p)))));
    //   r = np.empty_like(a); r[o] = a; print(r)"
    const double none = std::nan("");
    const std::vector<double> adjusted =
        holm_adjusted({0.01, none, 0.04, 0.03, 0.005, 0.2, none, 0.0001, 0.6});
    const std::vector<double> numpy{0.05, none, 0.12, 0.12, 0.03, 0.4, none, 0.0007, 0.6};
    ASSERT_EQ(adjusted.size(), numpy.size());
    for (std::size_t i = 0; i < numpy.size(); ++i) {
        if (std::isnan(numpy[i])) {
            EXPECT_TRUE(std::isnan(adjusted[i])) << i;
        } else {
            EXPECT_NEAR(adjusted[i], numpy[i], 1e-15) << i;
        }
    }
    EXPECT_DOUBLE_EQ(holm_adjusted({0.6, 0.7})[0], 1.0);  // capped
}

}  // namespace
