/*
 * Compares several logs in one table. side_by_side_table computes the cells once; the text and
 * Markdown writers then lay them out, while the CSV writer reads the summaries directly. After a
 * size column, each log gets runs, an optional fails column, median and interval. Each column's
 * entry in groups names its log, so the writers can title the columns. Rows are built by index
 * across the logs from the first log's sizes. logs must therefore be non-empty, and every log must
 * list at least as many sizes, in the same order.
 */
#include "libsortlog/text/side_by_side.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "libsortlog/format/fixed_text.h"
#include "libsortlog/format/labels.h"
#include "libsortlog/format/quoted_name.h"
#include "libsortlog/stats/intervals.h"
#include "libsortlog/text/escape.h"
#include "libsortlog/text/table.h"

namespace {

// Marks the median of a noisy size, as the one-log table's notes count them.
constexpr const char* noisy_size_mark = "*";

// Decides whether a log gets a fails column. The same call is made for its headers and for each of
// its rows, so cells and headers stay aligned.
bool has_failures(const log_summary& summary) {
    return std::any_of(summary.sizes.begin(), summary.sizes.end(),
                       [](const size_summary& s) { return s.failures > 0; });
}

std::string median_text(const size_summary& s) {
    if (std::isnan(s.median_speedup)) return "-";
    // Two decimals plus the noisy mark, such as "1.83*"; "-" where the size has no median.
    return fixed_text(s.median_speedup, 2) + (noisy(s) ? noisy_size_mark : "");
}

std::string interval_text(const std::optional<interval>& range) {
    return range ? '[' + fixed_text(range->low, 2) + ", " + fixed_text(range->high, 2) + ']' : "-";
}

// Same rule as the other CSV writers: six decimals, or an empty cell for infinity and NaN.
std::string csv_number(double value) { return std::isfinite(value) ? fixed_text(value, 6) : ""; }

}  // namespace

side_by_side_cells side_by_side_table(const std::vector<side_by_side_log>& logs) {
    side_by_side_cells cells;
    // The size column has no group title and is right-aligned.
    cells.groups.push_back("");
    cells.headers.push_back("size");
    cells.right.push_back(true);
    // This label is both a header and the test that marks each group's one left-aligned column.
    const std::string level = percent_label(confidence_level) + " interval";
    for (const side_by_side_log& log : logs) {
        cells.ideals.push_back(quoted_name(log.name) + ": " + ideal_statement(log.ideal));
        std::vector<std::string> headers{"runs"};
        if (has_failures(log.summary)) headers.emplace_back("fails");
        headers.emplace_back("median");
        headers.push_back(level);
        for (const std::string& header : headers) {
            cells.groups.push_back(log.name);
            cells.headers.push_back(header);
            // Only the interval column is left-aligned; the numeric columns are right-aligned.
            cells.right.push_back(header != level);
        }
    }
    // The first log's sizes set the rows; another log with fewer sizes would be indexed past its
    // end.
    const std::size_t sizes = logs.front().summary.sizes.size();
    for (std::size_t i = 0; i < sizes; ++i) {
        std::vector<std::string> row{std::to_string(logs.front().summary.sizes[i].size)};
        for (const side_by_side_log& log : logs) {
            const size_summary& s = log.summary.sizes[i];
            row.push_back(std::to_string(s.runs));
            if (has_failures(log.summary)) row.push_back(std::to_string(s.failures));
            row.push_back(median_text(s));
            row.push_back(interval_text(s.median_interval));
        }
        cells.rows.push_back(std::move(row));
    }
    // The mark's legend shows noisy_variation as a rounded percentage; for example, 0.1 gives "10
    // %".
    cells.notes.push_back(std::string(noisy_size_mark) + ": noisy at the size (spread over " +
                          std::to_string(std::lround(noisy_variation * 100)) +
                          " % or suspect entries)");
    for (const side_by_side_log& log : logs) {
        for (const std::string& note : table_notes(log.summary)) {
            cells.notes.push_back(quoted_name(log.name) + ": " + note);
        }
        const suspect_share& share = log.summary.suspects_share;
        // When the share is worth a warning, table_notes has already added it as a "Warning:"
        // line, so the plain form is added only below that threshold and never twice.
        if (!worth_a_warning(share)) {
            cells.notes.push_back(quoted_name(log.name) + ": " + suspect_share_text(share));
        }
    }
    return cells;
}

void write_side_by_side_table(std::ostream& out, const std::vector<side_by_side_log>& logs) {
    const side_by_side_cells cells = side_by_side_table(logs);
    out << "Speedup of tbb::parallel_sort over std::sort in " << logs.size()
        << " logs: each log's runs and median speedup\n";
    for (const std::string& line : cells.ideals) out << line << '\n';
    out << '\n';
    const std::size_t columns = cells.headers.size();
    std::vector<std::size_t> widths(columns);
    for (std::size_t c = 0; c < columns; ++c) {
        // Minimum widths are 8 for size, 6 for runs and 7 for the rest, and at least the header
        // plus one blank.
        widths[c] = std::max<std::size_t>(c == 0                       ? 8
                                          : cells.headers[c] == "runs" ? 6
                                                                       : 7,
                                          cells.headers[c].size() + 1);
        // Widened to the widest cell plus one blank, so adjacent columns never touch.
        for (const auto& row : cells.rows) widths[c] = std::max(widths[c], row[c].size() + 1);
    }
    // A log's name wider than its columns widens its last one; a blank more
    // keeps two names apart.
    std::string groups;
    // Walks spans of adjacent columns that share a group name, starting after the size column;
    // first jumps to the column after each span.
    for (std::size_t first = 1; first < columns;) {
        std::size_t last = first;
        while (last + 1 < columns && cells.groups[last + 1] == cells.groups[first]) ++last;
        const std::string title = name_as_needed(cells.groups[first]);
        std::size_t span = 0;
        for (std::size_t c = first; c <= last; ++c) span += widths[c];
        // A title wider than its span widens the span's last column. For example, a span of 20 and
        // a title of 22 add 4, giving 24: the title plus a blank on each side.
        if (span < title.size() + 2) widths[last] += title.size() + 2 - span;
        std::size_t start = 0;
        for (std::size_t c = 0; c < first; ++c) start += widths[c];
        span = std::max(span, title.size() + 2);
        // Centres the title in its span. For example, a start of 8, a span of 24 and a title of 12
        // place it at 8 + 13/2 = 14.
        const std::size_t at = start + (span - title.size() + 1) / 2;
        // The span is at least the title plus 2, so the previous title ends inside its own span
        // and the padding is never negative.
        if (groups.size() < at) groups.append(at - groups.size(), ' ');
        groups += title;
        first = last + 1;
    }
    out << groups << '\n';
    const auto line = [&](const std::vector<std::string>& row) {
        std::string text;
        for (std::size_t c = 0; c < columns; ++c) {
            // A cell as wide as its column or wider still gets one blank before it.
            const std::size_t blanks = widths[c] > row[c].size() ? widths[c] - row[c].size() : 1;
            // A right-aligned cell is padded in front. A left-aligned one gets one blank, the
            // text, then the rest of the width after it.
            text += cells.right[c] ? std::string(blanks, ' ') + row[c]
                                   : ' ' + row[c] + std::string(blanks - 1, ' ');
        }
        while (!text.empty() && text.back() == ' ') text.pop_back();
        out << text << '\n';
    };
    // The headers go through the same layout as the cells, so they line up.
    line(cells.headers);
    for (const auto& row : cells.rows) line(row);
    out << '\n';
    for (const std::string& note : cells.notes) out << note << '\n';
}

void write_side_by_side_csv(std::ostream& out, const std::vector<side_by_side_log>& logs) {
    out << side_by_side_csv_header << '\n';
    for (const side_by_side_log& log : logs) {
        const std::string name = csv_text(log.name);
        // The ideal column is filled only when the thread count is known and fits the log; it is
        // repeated on each of that log's rows.
        const std::string ideal =
            log.ideal.threads > 0 && log.ideal.fits ? std::to_string(log.ideal.threads) : "";
        for (const size_summary& s : log.summary.sizes) {
            out << name << ',' << s.size << ',' << s.runs << ',' << s.failures << ','
                << csv_number(s.median_speedup) << ','
                << (s.median_interval ? csv_number(s.median_interval->low) : "") << ','
                << (s.median_interval ? csv_number(s.median_interval->high) : "") << ','
                << s.suspects << ',' << (noisy(s) ? 1 : 0) << ',' << ideal << '\n';
        }
    }
}

void write_side_by_side_markdown(std::ostream& out, const std::vector<side_by_side_log>& logs) {
    const side_by_side_cells cells = side_by_side_table(logs);
    // The underscore is escaped so Markdown does not read it as emphasis.
    out << "**Speedup of tbb::parallel\\_sort over std::sort in " << logs.size() << " logs**\n\n";
    for (const std::string& line : cells.ideals) out << markdown_text(line) << "\n\n";
    const auto row = [&out](const std::vector<std::string>& cells_of_row) {
        out << '|';
        for (const std::string& cell : cells_of_row) out << ' ' << markdown_text(cell) << " |";
        out << '\n';
    };
    std::vector<std::string> headings;
    for (std::size_t c = 0; c < cells.headers.size(); ++c) {
        // A heading combines group and header, such as "A median"; the size column keeps just its
        // header.
        headings.push_back(cells.groups[c].empty() ? cells.headers[c]
                                                   : cells.groups[c] + ' ' + cells.headers[c]);
    }
    row(headings);
    out << '|';
    // The alignment row follows cells.right: "---:" for right-aligned columns, ":---" for
    // left-aligned ones.
    for (const bool right : cells.right) out << (right ? " ---: |" : " :--- |");
    out << '\n';
    for (const auto& r : cells.rows) row(r);
    out << '\n';
    // Each note is its own paragraph, so Markdown does not join them into one line.
    for (const std::string& note : cells.notes) out << markdown_text(note) << "\n\n";
}
