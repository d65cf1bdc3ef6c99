#include "libsortlog/text/compare_report.h"

#include <cmath>
#include <cstdio>
#include <ostream>
#include <utility>

#include "libsortlog/format/fixed_text.h"
#include "libsortlog/format/quoted_name.h"
#include "libsortlog/stats/mann_whitney.h"

std::string change_text(double change) {
    if (std::isnan(change)) return "-";
    return (change > 0 ? "+" : "") + fixed_text(change * 100, 1) + '%';
}

std::string change_interval_text(const std::optional<interval>& range) {
    if (!range) return "-";
    return '[' + change_text(range->low) + ", " + change_text(range->high) + ']';
}

namespace {

std::string p_text(double p) {
    if (std::isnan(p)) return "-";
    return p < 0.0001 ? "<0.0001" : fixed_text(p, 4);
}

std::string right(const std::string& text, std::size_t width) {
    return std::string(text.size() < width ? width - text.size() : 1, ' ') + text;
}

std::string left(const std::string& text, std::size_t width) {
    return text + std::string(text.size() < width ? width - text.size() : 0, ' ');
}

std::string csv_number(double value, int precision) {
    return std::isnan(value) ? "" : fixed_text(value, precision);
}

std::string csv_p(double p) {
    if (std::isnan(p)) return "";
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", p);
    return text;
}

void write_csv_row(std::ostream& out, const std::string& size, const size_comparison& c) {
    out << size << ',' << c.baseline_runs << ',' << csv_number(c.baseline_median_speedup, 6) << ','
        << c.runs << ',' << csv_number(c.median_speedup, 6) << ',' << csv_number(c.change, 6) << ','
        << (c.change_interval ? fixed_text(c.change_interval->low, 6) : "") << ','
        << (c.change_interval ? fixed_text(c.change_interval->high, 6) : "") << ','
        << csv_p(c.p_value) << ',' << csv_p(c.p_holm) << ',' << csv_number(c.sequential_change, 6)
        << ',' << csv_number(c.parallel_change, 6) << ',' << verdict_name(c.outcome) << '\n';
}

// A row of the table: the size's or the headline's; p is Holm's at a size,
// the test's own for the headline.
void write_row(std::ostream& out, const std::string& size, const size_comparison& c, double p) {
    out << right(size, 8) << right(std::to_string(c.baseline_runs), 6)
        << right(std::to_string(c.runs), 6) << right(change_text(c.change), 7) << ' '
        << left(change_interval_text(c.change_interval), 16) << right(p_text(p), 8)
        << right(change_text(c.sequential_change), 7) << right(change_text(c.parallel_change), 7)
        << ' ' << verdict_name(c.outcome) << '\n';
}

}  // namespace

void write_comparison_table(std::ostream& out, const log_comparison& comparison,
                            const std::string& baseline_name, const std::string& log_name,
                            const ideal_speedup& ideal) {
    out << "Speedup in " << quoted_name(log_name) << " against the baseline "
        << quoted_name(baseline_name) << '\n'
        << "change: Hodges-Lehmann estimate of the runs' speedups with its "
        << std::lround(confidence_level * 100) << "% interval\n"
        << "p: two-sided Mann-Whitney U test, Holm-adjusted over the " << comparison.sizes_compared
        << " sizes compared\nnoise band \u00B1" << fixed_text(comparison.noise * 100, 1) << "%\n"
        << ideal_statement(ideal) << "\n\n"
        << "              runs      change in speedup            time change\n"
        << "    size  base   log change [95% interval]    p Holm   seq.   par. verdict\n";
    for (const size_comparison& c : comparison.sizes) {
        write_row(out, std::to_string(c.size), c, c.p_holm);
    }
    const size_comparison& h = comparison.headline;
    write_row(out, "all", h, h.p_value);

    const std::size_t sizes = comparison.headline_sizes.size();
    out << "\nall: each run's geometric mean over ";
    if (sizes == 0) {
        out << "the sizes both logs' runs passed: none\n";
    } else {
        out << "the " << sizes << (sizes == 1 ? " size" : " sizes")
            << (sizes == comparison.sizes.size() ? "" : " every compared run passed")
            << ",\nthe answer to 'did the speedup change?' (its p is not adjusted)\n";
    }
    const comparison_totals t = total_comparison(comparison.sizes);
    out << comparison.sizes.size() << " sizes:";
    const char* separator = " ";
    for (const auto& [v, count] : {std::pair{verdict::higher, t.higher},
                                   {verdict::lower, t.lower},
                                   {verdict::unchanged, t.unchanged},
                                   {verdict::within_noise, t.within_noise},
                                   {verdict::inconclusive, t.inconclusive},
                                   {verdict::too_few_runs, t.too_few_runs}}) {
        if (count == 0) continue;
        out << separator << count << ' ' << verdict_name(v);
        separator = ", ";
    }
    out << '\n';
    if (std::isinf(comparison.detectable_change)) {
        out << "higher or lower at a size needs this many passing runs with "
            << comparison.sizes_compared
            << " sizes compared: " << fewest_runs_for_a_change(comparison.sizes_compared) << '\n';
    } else if (!std::isnan(comparison.detectable_change)) {
        out << "changes under " << fixed_text(comparison.detectable_change * 100, 1)
            << "% at a size are likely to be missed";
        if (std::isinf(comparison.largest_detectable_change)) {
            out << " (any at size " << comparison.least_sensitive_size << ')';
        } else if (comparison.largest_detectable_change > comparison.detectable_change) {
            out << " (under " << fixed_text(comparison.largest_detectable_change * 100, 1)
                << "% at size " << comparison.least_sensitive_size << ')';
        }
        out << '\n';
    }
    out << "baseline: " << suspect_share_text(comparison.baseline_suspects) << '\n'
        << "log: " << suspect_share_text(comparison.log_suspects) << '\n';
    if (t.too_few_runs > 0 || h.outcome == verdict::too_few_runs) {
        out << "too_few_runs: an interval needs this many passing runs at the size: "
            << fewest_runs_for_an_interval() << '\n';
    }
}

void write_comparison_csv(std::ostream& out, const log_comparison& comparison) {
    out << comparison_csv_header << '\n';
    for (const size_comparison& c : comparison.sizes) write_csv_row(out, std::to_string(c.size), c);
    write_csv_row(out, "all", comparison.headline);
}
