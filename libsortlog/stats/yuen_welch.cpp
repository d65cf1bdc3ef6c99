#include "libsortlog/stats/yuen_welch.h"

#include <cmath>
#include <limits>
#include <map>
#include <utility>

#include "libsortlog/stats/f_distribution.h"
#include "libsortlog/stats/student_t.h"

namespace {

constexpr double none = std::numeric_limits<double>::quiet_NaN();

}  // namespace

trimmed_mean trimmed_mean_of(const sample& values, double trim) {
    trimmed_mean result;
    const std::size_t n = values.size();
    result.kept = kept_after_trimming(n, trim);
    const std::size_t g = (n - result.kept) / 2;
    if (result.kept == 0) {
        result.mean = result.winsorized_variance = result.squared_error = none;
        return result;
    }
    // Each term divided first, as mean() does: large values would overflow.
    const double kept = static_cast<double>(result.kept);
    double mean = 0.0;
    for (std::size_t i = g; i < n - g; ++i) mean += values[i] / kept;
    result.mean = mean;
    // The winsorized sample: the g smallest raised to the next, the g
    // largest lowered to the one before.
    const double all = static_cast<double>(n);
    const auto winsorized = [&](std::size_t i) {
        return values[i < g ? g : (i >= n - g ? n - g - 1 : i)];
    };
    double winsorized_mean = 0.0;
    for (std::size_t i = 0; i < n; ++i) winsorized_mean += winsorized(i) / all;
    double squares = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double d = winsorized(i) - winsorized_mean;
        squares += d * d;
    }
    result.winsorized_variance = n > 1 ? squares / (all - 1) : none;
    result.squared_error =
        result.kept > 1 ? (all - 1) * result.winsorized_variance / (kept * (kept - 1)) : none;
    return result;
}

double normal_winsorized_variance(double trim) {
    if (trim <= 0) return 1.0;
    const double c = -normal_quantile(trim);
    const double density = std::exp(-c * c / 2) / std::sqrt(2 * std::acos(-1.0));
    return (1 - 2 * trim) - 2 * c * density + 2 * trim * c * c;
}

std::size_t kept_after_trimming(std::size_t n, double trim) {
    return n - 2 * static_cast<std::size_t>(std::floor(trim * static_cast<double>(n)));
}

std::size_t fewest_for_yuen_welch(double trim) {
    std::size_t n = 1;
    while (kept_after_trimming(n, trim) < 2) ++n;
    return n;
}

namespace {

double welch_degrees_of_freedom(double a, double b, double ka, double kb) {
    return (a + b) * (a + b) / (a * a / ka + b * b / kb);
}

}  // namespace

double guarded_degrees_of_freedom(double a, double b, double ka, double kb) {
    const double welch = welch_degrees_of_freedom(a, b, ka, kb);
    // A sample that does not vary leaves the other's degrees of freedom,
    // whatever the ratio.
    if (!(a > 0 && b > 0)) return welch;
    // a / b estimates the ratio of the true squared errors times an F(ka, kb)
    // variable: the true ratio lies between a / b over F's upper and lower
    // quantiles with the range's confidence. Welch's formula is unimodal in
    // the ratio, so its least over the range is at one end.
    // The quantiles depend on the run counts alone, which repeat from size to
    // size: each pair is found once per thread.
    thread_local std::map<std::pair<double, double>, std::pair<double, double>> known;
    auto found = known.find({ka, kb});
    if (found == known.end()) {
        const double tail = (1 - variance_ratio_range) / 2;
        found = known.emplace(std::pair{ka, kb},
                              std::pair{f_quantile(tail, ka, kb), f_quantile(1 - tail, ka, kb)})
                    .first;
    }
    const auto [lower, upper] = found->second;
    return std::fmin(welch, std::fmin(welch_degrees_of_freedom(a / upper, b, ka, kb),
                                      welch_degrees_of_freedom(a / lower, b, ka, kb)));
}

yuen_welch_test yuen_welch(const sample& before, const sample& after, double confidence,
                           double trim) {
    yuen_welch_test result;
    result.difference = result.standard_error = result.degrees_of_freedom = result.p_value = none;
    if (before.empty() || after.empty()) return result;
    const trimmed_mean a = trimmed_mean_of(before, trim);
    const trimmed_mean b = trimmed_mean_of(after, trim);
    result.difference = b.mean - a.mean;
    const double squared_error = a.squared_error + b.squared_error;
    if (!std::isfinite(squared_error) || !std::isfinite(result.difference)) return result;
    result.standard_error = std::sqrt(squared_error);
    if (squared_error == 0.0) {
        // Neither sample varies: the difference is what it is.
        result.p_value = result.difference == 0.0 ? 1.0 : 0.0;
        result.range = interval{result.difference, result.difference};
        return result;
    }
    // Each sample's share of the error, by its own degrees of freedom, h - 1.
    result.degrees_of_freedom =
        guarded_degrees_of_freedom(a.squared_error, b.squared_error,
                                   static_cast<double>(a.kept) - 1, static_cast<double>(b.kept) - 1);
    const double t = result.difference / result.standard_error;
    result.p_value = std::fmin(1.0, 2 * student_t_upper_tail(std::fabs(t), result.degrees_of_freedom));
    // The lower tail asked for directly: 1 - (1 - confidence) / 2 would round.
    const double q = -student_t_quantile((1 - confidence) / 2, result.degrees_of_freedom);
    result.range = interval{result.difference - q * result.standard_error,
                            result.difference + q * result.standard_error};
    return result;
}
