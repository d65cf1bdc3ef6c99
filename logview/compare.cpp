/*
 * Decides, size by size, whether a log's speedups differ from a baseline's. It feeds the speedups
 * of passing runs at each size to a Mann-Whitney U test and turns the result into a verdict. It
 * then totals the verdicts over all sizes, together with a geometric mean of the change in median
 * speedup. fewest_runs_for_a_verdict finds, by searching with u_test_can_reject, how many runs
 * each log needs before the test could ever reach the significance level.
 */
#include "logview/compare.h"

#include <cmath>
#include <limits>

#include "logview/mann_whitney.h"

namespace {

// NaN marks a value that cannot be computed, such as a p-value when one log has no runs at a size.
constexpr double none = std::numeric_limits<double>::quiet_NaN();

// Failed runs have no speedup, so only passing entries become samples; a size where every run
// failed yields an empty vector.
std::vector<double> speedups_of(const size_samples& at) {
    std::vector<double> speedups;
    speedups.reserve(at.passing.size());
    for (const log_entry& e : at.passing) speedups.push_back(e.record.speedup);
    return speedups;
}

}  // namespace

const char* verdict_name(verdict v) {
    switch (v) {
        case verdict::higher:
            return "higher";
        case verdict::lower:
            return "lower";
        case verdict::unchanged:
            return "unchanged";
        case verdict::too_few_runs:
            return "too_few_runs";
    }
    // Reached only for a value outside the four enumerators.
    return "";
}

std::vector<size_comparison> compare_speedups(const compared_log& baseline,
                                              const compared_log& log) {
    std::vector<size_comparison> comparisons;
    // Sizes are matched by index, so both logs must list the same sizes in the same order; the
    // loop follows the log's count.
    for (std::size_t i = 0; i < log.samples.sizes.size(); ++i) {
        const std::vector<double> before = speedups_of(baseline.samples.sizes[i]);
        const std::vector<double> after = speedups_of(log.samples.sizes[i]);
        const size_summary& baseline_at = baseline.summary.sizes[i];
        const size_summary& at = log.summary.sizes[i];
        size_comparison c;
        c.size = at.size;
        c.baseline_runs = static_cast<int>(before.size());
        c.baseline_failures = baseline_at.failures;
        c.baseline_median_speedup = baseline_at.median_speedup;
        c.runs = static_cast<int>(after.size());
        c.failures = at.failures;
        c.median_speedup = at.median_speedup;
        // A baseline median of NaN gives a NaN change, and a baseline median of 0 gives an
        // infinite one.
        c.change = c.median_speedup / c.baseline_median_speedup - 1;
        c.p_value = none;
        // With either side empty, the outcome keeps its default too_few_runs and the p-value stays
        // NaN.
        if (!before.empty() && !after.empty()) {
            const u_test test = mann_whitney_u(before, after);
            c.p_value = test.p_value;
            // The run counts are checked before the p-value: with too few runs no p-value could
            // fall below the level, so the verdict reports that instead of unchanged.
            if (!u_test_can_reject(before.size(), after.size(), significance_level)) {
                c.outcome = verdict::too_few_runs;
            } else if (test.p_value >= significance_level) {
                c.outcome = verdict::unchanged;
            } else {
                // More than half the pairs favour the log: its speedups are the higher.
                const double pairs = static_cast<double>(before.size() * after.size());
                // A U of exactly half the pairs would count as lower.
                c.outcome = test.u > pairs / 2 ? verdict::higher : verdict::lower;
            }
        }
        comparisons.push_back(c);
    }
    return comparisons;
}

// Each outcome adds to exactly one of the four counts, whether or not that size enters the mean.
comparison_totals total_comparison(const std::vector<size_comparison>& comparisons) {
    comparison_totals t;
    double log_sum = 0.0;
    for (const size_comparison& c : comparisons) {
        switch (c.outcome) {
            case verdict::higher:
                ++t.higher;
                break;
            case verdict::lower:
                ++t.lower;
                break;
            case verdict::unchanged:
                ++t.unchanged;
                break;
            case verdict::too_few_runs:
                ++t.too_few_runs;
                break;
        }
        const double ratio = c.median_speedup / c.baseline_median_speedup;
        // Sizes with a zero, negative, NaN or infinite median on either side are left out of the
        // mean, so the logarithm is always defined.
        if (c.median_speedup > 0 && c.baseline_median_speedup > 0 && std::isfinite(ratio) &&
            ratio > 0) {
            log_sum += std::log(ratio);
            ++t.sizes_in_mean;
        }
    }
    // For ratios 1.1 and 0.9, the logs sum to about -0.0101, the mean is about -0.0050, and exp
    // minus 1 gives a change of about -0.5%.
    t.geometric_mean_change = t.sizes_in_mean == 0 ? none : std::exp(log_sum / t.sizes_in_mean) - 1;
    return t;
}

std::string fewest_runs_for_a_verdict() {
    // First the smallest equal count per log that could reach the level is found; then, for each
    // smaller count on one side, how many the other side then needs.
    std::size_t each = 1;
    while (!u_test_can_reject(each, each, significance_level)) ++each;
    std::string text = std::to_string(each) + " in each log";
    // The loop stops when few reaches 0. When each is 1, the text is only the first part. The last
    // alternative, one run, is introduced by "or ".
    for (std::size_t few = each - 1; few >= 1; --few) {
        std::size_t other = each;
        while (!u_test_can_reject(few, other, significance_level)) ++other;
        text += ", " + std::string(few == 1 ? "or " : "") + std::to_string(few) + " against " +
                std::to_string(other);
    }
    return text;
}
