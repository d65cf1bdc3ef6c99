#include "libsortlog/stats/power.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "libsortlog/stats/intervals.h"
#include "libsortlog/stats/mann_whitney.h"
#include "libsortlog/stats/multiple_testing.h"

double detectable_change(std::size_t baseline_runs, std::size_t runs, double spread,
                         std::size_t family, double noise) {
    // A formula, not a simulation. A change is called higher or lower when
    // its interval [D(k), D(mn + 1 - k)] at the simultaneous level clears the
    // band: when at most k - 1 of the m * n differences D = ln b - ln a lie
    // on the band's side of its edge. For normal samples of deviation sd and
    // a true change d, a count of differences above x has its median near
    // mn Phi((d - x) / (sd sqrt 2)), so the interval's end sits near
    //   d - w,  w = -sd sqrt 2 Phi^-1((k - 1/2) / mn),
    // and moves with the estimate, whose standard error is that of the
    // Hodges-Lehmann shift, sd sqrt((1/m + 1/n) pi / 3). The end clears the
    // band 80 % of the time at
    //   |d| = T + w + Phi^-1(0.8) se.
    // Down and up differ by the band's logarithm; the smaller of the two
    // relative changes is given. Infinite where no interval can be formed at
    // that level.
    constexpr double power = 0.8;
    const std::size_t k = lower_tail_count(baseline_runs, runs,
                                           (1 - simultaneous_confidence(family)) / 2);
    if (k == 0) return std::numeric_limits<double>::infinity();
    const double m = static_cast<double>(baseline_runs);
    const double n = static_cast<double>(runs);
    const double pi = std::acos(-1.0);
    const double half_width =
        -spread * std::sqrt(2.0) * normal_quantile((static_cast<double>(k) - 0.5) / (m * n));
    const double standard_error = spread * std::sqrt((1 / m + 1 / n) * pi / 3);
    const double beyond_band = half_width + normal_quantile(power) * standard_error;
    const double down = -std::log(1 - noise) + beyond_band;
    const double up = std::log(1 + noise) + beyond_band;
    return std::min(1 - std::exp(-down), std::exp(up) - 1);
}

namespace {

bool enough(std::size_t runs, double spread, std::size_t family, double noise) {
    return detectable_change(runs, runs, spread, family, noise) <= 2 * noise;
}

}  // namespace

std::optional<std::size_t> runs_needed(double spread, std::size_t family, double noise) {
    if (!std::isfinite(spread) || spread < 0 || family == 0) return std::nullopt;
    // The detectable change falls as the runs grow (up to the steps of the
    // exact tests' counts): doubling finds a count that is enough, halving the
    // gap finds the fewest.
    std::size_t low = 1;
    std::size_t high = 2;
    while (!enough(high, spread, family, noise)) {
        if (high >= most_runs_estimated) return std::nullopt;
        low = high;
        high = std::min(high * 2, most_runs_estimated);
    }
    while (high - low > 1) {
        const std::size_t middle = low + (high - low) / 2;
        (enough(middle, spread, family, noise) ? high : low) = middle;
    }
    return high;
}
