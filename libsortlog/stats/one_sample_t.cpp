/*
 * Tests a sample's mean against 0 with Student's t and builds the two-sided interval around it,
 * from the sample's sorted values and the mean and deviation of descriptive.h; figures it cannot
 * reach stay NaN, and the range stays empty.
 */
#include "libsortlog/stats/one_sample_t.h"

#include <cmath>
#include <limits>

#include "libsortlog/stats/descriptive.h"
#include "libsortlog/stats/student_t.h"

one_sample_t_test one_sample_t(const sample& values, double confidence) {
    constexpr double none = std::numeric_limits<double>::quiet_NaN();
    one_sample_t_test result;
    // NaN marks each figure not reached, and each early return below leaves the rest so.
    result.mean = result.standard_error = result.degrees_of_freedom = result.p_value = none;
    if (values.empty()) return result;
    const std::vector<double>& x = values.sorted();
    result.mean = mean(x);
    const double n = static_cast<double>(x.size());
    // A single value has no deviation, and a mean that is no finite number leaves nothing to test.
    if (x.size() < 2 || !std::isfinite(result.mean)) return result;
    result.degrees_of_freedom = n - 1;
    result.standard_error = standard_deviation(x) / std::sqrt(n);
    if (!std::isfinite(result.standard_error)) return result;
    if (result.standard_error == 0.0) {
        // Every pair differs alike: the difference is what it is.
        result.p_value = result.mean == 0.0 ? 1.0 : 0.0;
        result.range = interval{result.mean, result.mean};
        return result;
    }
    const double t = result.mean / result.standard_error;
    result.p_value =
        std::fmin(1.0, 2 * student_t_upper_tail(std::fabs(t), result.degrees_of_freedom));
    // The lower tail asked for directly: 1 - (1 - confidence) / 2 would round.
    const double q = -student_t_quantile((1 - confidence) / 2, result.degrees_of_freedom);
    result.range = interval{result.mean - q * result.standard_error,
                            result.mean + q * result.standard_error};
    return result;
}
