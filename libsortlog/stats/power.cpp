#include "libsortlog/stats/power.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "libsortlog/stats/intervals.h"
#include "libsortlog/stats/multiple_testing.h"
#include "libsortlog/stats/student_t.h"
#include "libsortlog/stats/yuen_welch.h"

namespace {

// Yuen's squared standard error of a trimmed mean of n normal values of this
// deviation, its winsorized variance taken at its expected value; NaN
// below two values kept.
double squared_error(std::size_t n, double spread) {
    const double h = static_cast<double>(kept_after_trimming(n));
    if (h < 2) return std::numeric_limits<double>::quiet_NaN();
    return (static_cast<double>(n) - 1) * normal_winsorized_variance() * spread * spread /
           (h * (h - 1));
}

}  // namespace

namespace {

// The reach of an interval of this error and degrees of freedom beyond the
// band, each way, relative (see detectable_changes_of).
detectable_changes beyond_band_by(double se, double df, std::size_t family, double noise) {
    constexpr double power = 0.8;
    double beyond_band = 0.0;
    if (se > 0) {
        const double t = -student_t_quantile((1 - simultaneous_confidence(family)) / 2, df);
        beyond_band = (t + normal_quantile(power) * std::sqrt(1 + t * t / (2 * df))) * se;
    }
    const double down = -std::log(1 - noise) + beyond_band;
    const double up = std::log(1 + noise) + beyond_band;
    return {1 - std::exp(-down), std::exp(up) - 1};
}

}  // namespace

double detectable_change(std::size_t baseline_runs, std::size_t runs, double spread,
                         std::size_t family, double noise) {
    const detectable_changes d = detectable_changes_of(baseline_runs, runs, spread, family, noise);
    return std::min(d.drop, d.rise);
}

detectable_changes detectable_paired_changes(std::size_t pairs, double spread, std::size_t family,
                                             double noise) {
    constexpr double never = std::numeric_limits<double>::infinity();
    if (pairs < 2 || std::isnan(spread)) return {never, never};
    const double n = static_cast<double>(pairs);
    return beyond_band_by(spread / std::sqrt(n), n - 1, family, noise);
}

detectable_changes detectable_changes_of(std::size_t baseline_runs, std::size_t runs, double spread,
                                         std::size_t family, double noise) {
    // A formula, not a simulation. A change is called higher or lower when
    // its Yuen-Welch interval at the simultaneous level, the difference d of
    // the trimmed means -+ t se, clears the band. With both logs' logarithms
    // normal of deviation sd, se^2 is the sum of each log's squared error
    // and t Student's at the comparison's degrees of freedom f. The end clears the
    // band when (d - T) / se, estimated, exceeds t: a noncentral t, whose
    // quantile is near its centre plus Phi^-1 of the power times
    // sqrt(1 + t^2 / 2f) (its deviation, the estimated se's spread included),
    // so 80 % of the time at
    //   |d| = T + (t + Phi^-1(0.8) sqrt(1 + t^2 / 2f)) se.
    // The same reach down and up on the logarithms; as relative changes, a
    // drop's is the smaller. Infinite where no interval can be formed.
    constexpr double never = std::numeric_limits<double>::infinity();
    const double a = squared_error(baseline_runs, spread);
    const double b = squared_error(runs, spread);
    if (std::isnan(a) || std::isnan(b)) return {never, never};
    const double se = std::sqrt(a + b);
    // The comparison's degrees of freedom, each log's share by its h - 1.
    const double ha = static_cast<double>(kept_after_trimming(baseline_runs)) - 1;
    const double hb = static_cast<double>(kept_after_trimming(runs)) - 1;
    const double df = se > 0 ? guarded_degrees_of_freedom(a, b, ha, hb) : 1.0;
    return beyond_band_by(se, df, family, noise);
}

namespace {

bool enough(std::size_t runs, double spread, std::size_t family, double noise) {
    return detectable_change(runs, runs, spread, family, noise) <= 2 * noise;
}

}  // namespace

std::optional<std::size_t> runs_needed(double spread, std::size_t family, double noise) {
    if (!std::isfinite(spread) || spread < 0 || family == 0) return std::nullopt;
    // One by one: trimming a fifth steps (9 runs keep 7, 10 keep 6), so more
    // runs can find less, and no halving of a gap would find the fewest.
    for (std::size_t n = 1; n <= most_runs_estimated; ++n) {
        if (enough(n, spread, family, noise)) return n;
    }
    return std::nullopt;
}

std::optional<std::size_t> rounds_needed(double spread, std::size_t family, double noise) {
    if (!std::isfinite(spread) || spread < 0 || family == 0) return std::nullopt;
    for (std::size_t n = 2; n <= most_runs_estimated; ++n) {
        if (detectable_paired_changes(n, spread, family, noise).drop <= 2 * noise) return n;
    }
    return std::nullopt;
}
