#include "libsortlog/compare/runs_needed.h"

#include <algorithm>
#include <cmath>

#include "libsortlog/format/fixed_text.h"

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

std::string runs_needed_text(const log_comparison& comparison) {
    if (std::isnan(comparison.seen_spread)) return "";
    const std::string change = fixed_text(comparison.noise * 200, 1) + "%";
    const std::optional<std::size_t> needed =
        runs_needed(comparison.seen_spread, comparison.sizes_compared, comparison.noise);
    const std::string runs =
        needed ? "about " + std::to_string(*needed) : "over " + std::to_string(most_runs_estimated);
    return "a " + change + " change at a size needs " + runs + " runs in each log at the spread seen\n";
}
