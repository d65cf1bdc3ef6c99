#include "libsortlog/stats/amdahl.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "libsortlog/stats/descriptive.h"
#include "libsortlog/stats/intervals.h"

namespace {

constexpr double no_value = std::numeric_limits<double>::quiet_NaN();

// An index below n from the generator's top 53 bits: the same on every
// standard library, unlike std::uniform_int_distribution.
std::size_t draw_index(std::mt19937_64& generator, std::size_t n) {
    const double unit = static_cast<double>(generator() >> 11) * 0x1.0p-53;
    return std::min(n - 1, static_cast<std::size_t>(unit * static_cast<double>(n)));
}

// The q quantile of sorted values, linearly between neighbours.
double quantile_of_sorted(const std::vector<double>& sorted, double q) {
    const double at = q * static_cast<double>(sorted.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(at));
    const std::size_t above = std::min(below + 1, sorted.size() - 1);
    return sorted[below] + (at - static_cast<double>(below)) * (sorted[above] - sorted[below]);
}

// The percentile interval of bootstrap values; none when any is not finite
// (a median time of 0 makes an infinite speedup).
std::optional<interval> percentile_interval(std::vector<double> values) {
    if (values.empty()) return std::nullopt;
    for (const double v : values) {
        if (!std::isfinite(v)) return std::nullopt;
    }
    std::sort(values.begin(), values.end());
    const double tail = (1.0 - confidence_level) / 2;
    return interval{quantile_of_sorted(values, tail), quantile_of_sorted(values, 1.0 - tail)};
}

std::vector<double> relative_of(const std::vector<double>& medians) {
    std::vector<double> relative;
    relative.reserve(medians.size());
    for (const double m : medians) relative.push_back(medians.front() / m);
    return relative;
}

}  // namespace

double serial_fraction(const std::vector<double>& cpus, const std::vector<double>& speedups) {
    double xy = 0.0;
    double xx = 0.0;
    for (std::size_t i = 0; i < cpus.size() && i < speedups.size(); ++i) {
        const double x = 1.0 - 1.0 / cpus[i];
        xy += x * (1.0 / speedups[i] - 1.0 / cpus[i]);
        xx += x * x;
    }
    return xx > 0.0 ? xy / xx : no_value;
}

double karp_flatt(double speedup, double cpus) {
    if (!(cpus > 1.0)) return no_value;
    return (1.0 / speedup - 1.0 / cpus) / (1.0 - 1.0 / cpus);
}

scaling_fit scaling_of(const std::vector<double>& counts,
                       const std::vector<std::vector<double>>& times, unsigned resamples,
                       std::uint64_t seed, std::size_t fewest_runs) {
    scaling_fit fit;
    std::vector<double> medians;
    medians.reserve(times.size());
    for (const std::vector<double>& t : times) medians.push_back(t.empty() ? no_value : median(t));
    fit.relative = relative_of(medians);
    fit.fraction = serial_fraction(counts, fit.relative);
    fit.relative_intervals.assign(times.size(), std::nullopt);
    const bool all_timed = std::all_of(times.begin(), times.end(),
                                       [](const std::vector<double>& t) { return !t.empty(); });
    if (!all_timed || std::isnan(fit.fraction) || resamples == 0) return fit;

    std::mt19937_64 generator(seed);
    std::vector<std::vector<double>> relative_draws(times.size());
    std::vector<double> fraction_draws;
    std::vector<double> drawn;
    std::vector<double> drawn_medians(times.size());
    for (unsigned r = 0; r < resamples; ++r) {
        for (std::size_t c = 0; c < times.size(); ++c) {
            drawn.clear();
            for (std::size_t i = 0; i < times[c].size(); ++i) {
                drawn.push_back(times[c][draw_index(generator, times[c].size())]);
            }
            drawn_medians[c] = median(drawn);
        }
        const std::vector<double> relative = relative_of(drawn_medians);
        for (std::size_t c = 0; c < times.size(); ++c) relative_draws[c].push_back(relative[c]);
        fraction_draws.push_back(serial_fraction(counts, relative));
    }
    // A percentile interval of a median needs runs enough to vary: with
    // one run a count is drawn as it is and its interval has no width, with
    // 2 to 4 it held the truth in 66 to 93 % of simulated cases, not 95 %.
    const auto enough = [fewest_runs](const std::vector<double>& t) {
        return t.size() >= fewest_runs;
    };
    for (std::size_t c = 0; c < times.size(); ++c) {
        if (enough(times.front()) && enough(times[c])) {
            fit.relative_intervals[c] = percentile_interval(relative_draws[c]);
        }
    }
    if (std::all_of(times.begin(), times.end(), enough)) {
        fit.fraction_interval = percentile_interval(fraction_draws);
    }
    return fit;
}
