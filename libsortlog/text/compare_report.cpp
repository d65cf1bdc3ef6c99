#include "libsortlog/text/compare_report.h"

#include <cmath>
#include <cstdio>
#include <ostream>
#include <utility>
#include <vector>

#include "libsortlog/format/fixed_text.h"
#include "libsortlog/stats/mann_whitney.h"

std::string change_text(double change) {
    if (std::isnan(change)) return "-";
    return (change > 0 ? "+" : "") + fixed_text(change * 100, 1) + '%';
}

std::string change_interval_text(const std::optional<interval>& range) {
    if (!range) return "-";
    return '[' + change_text(range->low) + ", " + change_text(range->high) + ']';
}

std::string p_text(double p) {
    if (std::isnan(p)) return "-";
    return p < 0.0001 ? "<0.0001" : fixed_text(p, 4);
}

namespace {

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

std::vector<std::string> comparison_preamble(const log_comparison& comparison,
                                             const std::string& baseline_name,
                                             const std::string& log_name,
                                             const ideal_speedup& ideal) {
    return {"Speedup in '" + log_name + "' against the baseline '" + baseline_name + "'",
            "change: Hodges-Lehmann estimate of the runs' speedups with its " +
                std::to_string(std::lround(confidence_level * 100)) + "% interval",
            "p: two-sided Mann-Whitney U test, Holm-adjusted over the " +
                std::to_string(comparison.sizes_compared) + " sizes compared",
            "noise band \u00B1" + fixed_text(comparison.noise * 100, 1) + "%",
            ideal_statement(ideal)};
}

std::vector<std::string> comparison_notes(const log_comparison& comparison) {
    std::vector<std::string> notes;
    const size_comparison& h = comparison.headline;
    const std::size_t sizes = comparison.headline_sizes.size();
    std::string all = "all: each run's geometric mean over ";
    if (sizes == 0) {
        all += "the sizes both logs' runs passed: none";
    } else {
        all += "the " + std::to_string(sizes) + (sizes == 1 ? " size" : " sizes") +
               (sizes == comparison.sizes.size() ? "" : " every compared run passed") +
               ",\nthe answer to 'did the speedup change?' (its p is not adjusted)";
    }
    notes.push_back(all);
    const comparison_totals t = total_comparison(comparison.sizes);
    std::string counts = std::to_string(comparison.sizes.size()) + " sizes:";
    const char* separator = " ";
    for (const auto& [v, count] : {std::pair{verdict::higher, t.higher},
                                   {verdict::lower, t.lower},
                                   {verdict::unchanged, t.unchanged},
                                   {verdict::within_noise, t.within_noise},
                                   {verdict::inconclusive, t.inconclusive},
                                   {verdict::too_few_runs, t.too_few_runs}}) {
        if (count == 0) continue;
        counts += separator + std::to_string(count) + ' ' + verdict_name(v);
        separator = ", ";
    }
    notes.push_back(counts);
    if (std::isinf(comparison.detectable_change)) {
        notes.push_back("higher or lower at a size needs this many passing runs with " +
                        std::to_string(comparison.sizes_compared) +
                        " sizes compared: " + fewest_runs_for_a_change(comparison.sizes_compared));
    } else if (!std::isnan(comparison.detectable_change)) {
        std::string missed = "changes under " + fixed_text(comparison.detectable_change * 100, 1) +
                             "% at a size are likely to be missed";
        if (std::isinf(comparison.largest_detectable_change)) {
            missed += " (any at size " + std::to_string(comparison.least_sensitive_size) + ')';
        } else if (comparison.largest_detectable_change > comparison.detectable_change) {
            missed += " (under " + fixed_text(comparison.largest_detectable_change * 100, 1) +
                      "% at size " + std::to_string(comparison.least_sensitive_size) + ')';
        }
        notes.push_back(missed);
    }
    notes.push_back("baseline: " + suspect_share_text(comparison.baseline_suspects));
    notes.push_back("log: " + suspect_share_text(comparison.log_suspects));
    if (t.too_few_runs > 0 || h.outcome == verdict::too_few_runs) {
        notes.push_back("too_few_runs: an interval needs this many passing runs at the size: " +
                        fewest_runs_for_an_interval());
    }
    return notes;
}

void write_comparison_table(std::ostream& out, const log_comparison& comparison,
                            const std::string& baseline_name, const std::string& log_name,
                            const ideal_speedup& ideal) {
    for (const std::string& line : comparison_preamble(comparison, baseline_name, log_name, ideal))
        out << line << '\n';
    out << '\n'
        << "              runs      change in speedup            time change\n"
        << "    size  base   log change [95% interval]    p Holm   seq.   par. verdict\n";
    for (const size_comparison& c : comparison.sizes) {
        write_row(out, std::to_string(c.size), c, c.p_holm);
    }
    const size_comparison& h = comparison.headline;
    write_row(out, "all", h, h.p_value);
    out << '\n';
    for (const std::string& note : comparison_notes(comparison)) out << note << '\n';
}

void write_comparison_csv(std::ostream& out, const log_comparison& comparison) {
    out << comparison_csv_header << '\n';
    for (const size_comparison& c : comparison.sizes) write_csv_row(out, std::to_string(c.size), c);
    write_csv_row(out, "all", comparison.headline);
}
