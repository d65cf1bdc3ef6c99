/*
 * Turns per-size comparisons into a fixed-width text table followed by a summary line, or into CSV
 * rows, going through the comparisons in the order given. Small helpers format each statistic: a
 * NaN value becomes "-" in the table and an empty field in the CSV. The table's summary counts
 * come from total_comparison over the same vector.
 */
#include "logview/compare_report.h"

#include <cmath>
#include <cstdio>
#include <ostream>

#include "logview/fixed_text.h"

namespace {

std::string percent(double change) {
    if (std::isnan(change)) return "-";
    // Only a rise gets an explicit '+' and zero gets none; a change of 0.125 prints as "+12.5%".
    return (change > 0 ? "+" : "") + fixed_text(change * 100, 1) + '%';
}

std::string p_text(double p) {
    if (std::isnan(p)) return "-";
    // Four decimals would print a tiny p as 0.0000, so anything below 0.0001 reads "<0.0001"
    // instead.
    return p < 0.0001 ? "<0.0001" : fixed_text(p, 4);
}

std::string speedup_text(double s) { return std::isnan(s) ? "-" : fixed_text(s, 2); }

std::string right(const std::string& text, std::size_t width) {
    // Always at least one space, so an over-wide value still stays apart from the column before
    // it; "+12.5%" at width 9 gets three spaces.
    return std::string(text.size() < width ? width - text.size() : 1, ' ') + text;
}

std::string csv_number(double value, int precision) {
    return std::isnan(value) ? "" : fixed_text(value, precision);
}

}  // namespace

void write_comparison_table(std::ostream& out, const std::vector<size_comparison>& comparisons,
                            const std::string& baseline_name, const std::string& log_name,
                            const std::string& ideal) {
    out << "Speedup in '" << log_name << "' against the baseline '" << baseline_name << "'\n"
        << "two-sided Mann-Whitney U test of the runs' speedups at each size, alpha "
        << fixed_text(significance_level, 2) << "\nideal speedup " << ideal << "\n\n"
        << "                  baseline                     log\n"
        << "    size  runs  failed  median    runs  failed  median   change   p-value  verdict\n";
    for (const size_comparison& c : comparisons) {
        char counts[64];
        // The same buffer serves both halves of the row; these widths stay far below 64
        // characters.
        std::snprintf(counts, sizeof counts, "%8d %5d %7d", c.size, c.baseline_runs,
                      c.baseline_failures);
        out << counts << right(speedup_text(c.baseline_median_speedup), 8);
        std::snprintf(counts, sizeof counts, " %7d %7d", c.runs, c.failures);
        out << counts << right(speedup_text(c.median_speedup), 8) << right(percent(c.change), 9)
            << right(p_text(c.p_value), 10) << "  " << verdict_name(c.outcome) << '\n';
    }

    const comparison_totals t = total_comparison(comparisons);
    out << '\n'
        << comparisons.size() << " sizes: " << t.higher << " higher, " << t.lower << " lower, "
        << t.unchanged << " unchanged, " << t.too_few_runs
        << " too_few_runs; geometric mean of the change in median speedup: "
        << percent(t.geometric_mean_change);
    // This note appears only when some size lacks runs in one of the logs and so drops out of the
    // mean.
    if (t.sizes_in_mean != static_cast<int>(comparisons.size())) {
        out << " (over the " << t.sizes_in_mean << " sizes with runs in both logs)";
    }
    out << '\n';
    if (t.too_few_runs > 0) {
        out << "too_few_runs: a verdict needs this many passing runs at the size: "
            << fewest_runs_for_a_verdict() << '\n';
    }
}

void write_comparison_csv(std::ostream& out, const std::vector<size_comparison>& comparisons) {
    out << comparison_csv_header << '\n';
    for (const size_comparison& c : comparisons) {
        char p_value[32] = "";
        // The buffer stays empty for a NaN p-value, giving an empty field; otherwise six
        // significant digits are printed.
        if (!std::isnan(c.p_value)) std::snprintf(p_value, sizeof p_value, "%.6g", c.p_value);
        out << c.size << ',' << c.baseline_runs << ',' << csv_number(c.baseline_median_speedup, 6)
            << ',' << c.runs << ',' << csv_number(c.median_speedup, 6) << ','
            << csv_number(c.change, 6) << ',' << p_value << ',' << verdict_name(c.outcome) << '\n';
    }
}
