#include "libsortlog/text/table.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include "libsortlog/format/fixed_text.h"
#include "libsortlog/format/labels.h"
#include "libsortlog/model/suspects.h"
#include "libsortlog/stats/intervals.h"

namespace {

// Fixed-point, or "-" where there is no value.
std::string number_text(int precision, double value) {
    return std::isnan(value) ? "-" : fixed_text(value, precision);
}

// "[1.80, 1.86]"; "-" for none.
std::string interval_text(const std::optional<interval>& range) {
    return range ? '[' + fixed_text(range->low, 2) + ", " + fixed_text(range->high, 2) + ']' : "-";
}

// How the text table sets a column: its width when every value fits, and
// whether its text is left-aligned (after one blank) rather than right.
struct text_column {
    std::size_t width;
    bool left;
};
constexpr text_column text_columns[table_columns] = {
    {8, false}, {6, false}, {6, false}, {12, false}, {10, false},
    {7, false}, {13, true}, {7, false}, {9, false},
};

// The headings over the text table's columns at their usual widths; a
// column grown for a wide value moves the headings after it along.
std::string text_headings(int line) {
    if (line == 0) {
        return "                      median seconds           median speedup    spread  suspect";
    }
    return "    size  runs fails  sequential  parallel   and " + percent_label(confidence_level) +
           " interval     iqr %  entries";
}

}  // namespace

table_row table_headings() {
    return {"size",
            "runs",
            "fails",
            "median sequential s",
            "median parallel s",
            "median speedup",
            percent_label(confidence_level) + " interval",
            "spread iqr %",
            "suspect entries"};
}

std::vector<table_row> table_rows(const log_summary& summary) {
    std::vector<table_row> rows;
    rows.reserve(summary.sizes.size());
    for (const size_summary& s : summary.sizes) {
        // One run has no spread: 0.0 would read as perfectly steady.
        const double spread = s.runs - s.failures > 1 ? s.speedup_spread * 100
                                                      : std::numeric_limits<double>::quiet_NaN();
        rows.push_back({std::to_string(s.size), std::to_string(s.runs),
                        std::to_string(s.failures), number_text(6, s.median_sequential_seconds),
                        number_text(6, s.median_parallel_seconds), number_text(2, s.median_speedup),
                        interval_text(s.median_interval), number_text(1, spread),
                        std::to_string(s.suspects)});
    }
    return rows;
}

std::vector<std::string> table_notes(const log_summary& summary) {
    std::vector<std::string> notes;
    int noisy_sizes = 0;
    int measured_sizes = 0;
    // The fewest samples of a size that has some but no interval yet.
    int fewest_samples = std::numeric_limits<int>::max();
    for (const size_summary& s : summary.sizes) {
        if (s.runs > s.failures || s.suspects > 0) ++measured_sizes;
        if (noisy(s)) ++noisy_sizes;
        const int samples = s.runs - s.failures;
        if (samples > 0 && !s.median_interval) fewest_samples = std::min(fewest_samples, samples);
    }
    const auto needed = static_cast<int>(fewest_for_a_median_interval());
    if (fewest_samples < needed) {
        notes.push_back("Intervals need " + std::to_string(needed) + " runs at a size: " +
                        std::to_string(needed - fewest_samples) + " more.");
    }
    if (noisy_sizes > 0) {
        notes.push_back("Noisy at " + std::to_string(noisy_sizes) + " of " +
                        std::to_string(measured_sizes) + " sizes: spread over " +
                        std::to_string(std::lround(noisy_variation * 100)) +
                        " % or suspect entries.");
    }
    const suspect_share& share = summary.suspects_share;
    if (worth_a_warning(share)) notes.push_back("Warning: " + suspect_share_text(share) + '.');
    if (summary.rules.exclude_suspect && share.suspects > 0) {
        notes.emplace_back("Suspect entries are left out of every figure (--exclude-suspect).");
    }
    return notes;
}

void write_table(std::ostream& out, const log_summary& summary, const ideal_speedup& ideal) {
    // The interval beside the median says how far the median could move; the
    // interquartile spread says how the runs scatter, which one wild run
    // cannot inflate as it does a standard deviation; min and max, which
    // show only the wildest runs, are left to the chart and --csv.
    const std::vector<table_row> rows = table_rows(summary);
    // Each column as wide as its widest value needs, with a blank before it
    // (but the first): a long value never shifts the columns after it.
    std::size_t widths[table_columns];
    std::string headings[] = {text_headings(0), text_headings(1)};
    std::size_t at = 0;  // where the column starts in the headings
    for (std::size_t c = 0; c < table_columns; ++c) {
        const std::size_t blank = c == 0 ? 0 : 1;
        widths[c] = text_columns[c].width;
        for (const table_row& row : rows) widths[c] = std::max(widths[c], row[c].size() + blank);
        const std::size_t extra = widths[c] - text_columns[c].width;
        // A right-aligned heading moves with its column's right edge; a
        // left-aligned one stays, and what follows it moves.
        const std::size_t insert_at = text_columns[c].left ? at + text_columns[c].width : at;
        for (std::string& heading : headings) {
            if (extra > 0 && insert_at <= heading.size()) heading.insert(insert_at, extra, ' ');
        }
        at += widths[c];
    }
    out << ideal_statement(ideal) << '\n';
    if (const std::string note = ideal_misfit_note(ideal, "the log"); !note.empty()) {
        out << note << '\n';
    }
    out << headings[0] << '\n' << headings[1] << '\n';
    for (const table_row& row : rows) {
        for (std::size_t c = 0; c < table_columns; ++c) {
            const std::string& text = row[c];
            if (text_columns[c].left) {
                out << ' ' << text << std::string(widths[c] - 1 - text.size(), ' ');
            } else {
                out << std::string(widths[c] - text.size(), ' ') << text;
            }
        }
        out << '\n';
    }
    for (const std::string& note : table_notes(summary)) out << note << '\n';
}
