/*
 * Builds the text report of one log compared with a baseline, and of several logs compared with
 * one baseline, together with its CSV form. comparison_columns turns a log_comparison into columns
 * of cells: one row per size, then the headline row "all". write_comparison_grid sizes and pads
 * those columns and writes them under group titles. comparison_table reshapes the same columns
 * into headers, titles, alignment flags and rows for other layouts. The writers print the preamble
 * lines, then the grid, then the note lines, with a blank line between each part. The CSV writers
 * emit one write_csv_row per size and then one for the headline.
 */
#include "libsortlog/text/compare_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <utility>
#include <vector>

#include "libsortlog/report/phrases.h"
#include "libsortlog/format/fixed_text.h"
#include "libsortlog/format/labels.h"
#include "libsortlog/format/quoted_name.h"
#include "libsortlog/stats/mann_whitney.h"
#include "libsortlog/text/escape.h"

namespace {

// NaN and both infinities give an empty field rather than text such as "nan" or "inf"; a finite
// value goes through fixed_text at the given precision.
std::string csv_number(double value, int precision) {
    return std::isfinite(value) ? fixed_text(value, precision) : "";
}

// Only NaN is left empty here. The p value uses six significant digits, so a very small p switches
// to exponent form, e.g. 0.0000123 prints as "1.23e-05".
std::string csv_p(double p) {
    if (std::isnan(p)) return "";
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", p);
    return text;
}

// The thread count is written only when it is known (above zero) and the ideal fits the log;
// otherwise the field stays empty.
std::string csv_ideal(const ideal_speedup& ideal) {
    return ideal.threads > 0 && ideal.fits ? std::to_string(ideal.threads) : "";
}

void write_csv_row(std::ostream& out, const std::string& size, const size_comparison& c,
                   double confidence, const log_comparison& comparison) {
    // The fields follow the order of comparison_csv_header's names, 19 in all. confidence is
    // written only where the row has an interval, since it describes that interval. noisy is
    // written as 1 or 0.
    out << size << ',' << c.baseline_runs << ',' << csv_number(c.baseline_median_speedup, 6) << ','
        << c.runs << ',' << csv_number(c.median_speedup, 6) << ',' << csv_number(c.change, 6) << ','
        << (c.change_interval ? csv_number(c.change_interval->low, 6) : "") << ','
        << (c.change_interval ? csv_number(c.change_interval->high, 6) : "") << ','
        << csv_p(c.p_value) << ',' << csv_p(c.p_holm) << ',' << csv_number(c.sequential_change, 6)
        << ',' << csv_number(c.parallel_change, 6) << ',' << verdict_name(c.outcome) << ','
        << c.baseline_failures << ',' << c.failures << ','
        << (c.change_interval ? csv_p(confidence) : "") << ',' << (c.noisy ? 1 : 0) << ','
        << csv_ideal(comparison.baseline_ideal) << ',' << csv_ideal(comparison.log_ideal) << '\n';
}

// A column of the table: its header (and the group header above it, if it
// starts one), its cells, the least width and how its text is aligned.
struct column {
    std::string header;
    // The column is never narrower than this, even when its header and cells are shorter.
    std::size_t least = 0;
    // True pads on the left, so numbers line up on their last digit. False puts one blank before
    // the text and pads after it.
    bool right = true;
    // One cell per table row, in row order: the sizes first, then the headline.
    std::vector<std::string> cells;
    std::size_t width = 0;  // with the blank before it
};

// The cells start empty and width stays 0 until write_comparison_grid computes it.
column column_of(std::string header, std::size_t least, bool right = true) {
    column c;
    c.header = std::move(header);
    c.least = least;
    c.right = right;
    return c;
}

// A row of the table: the size's or the headline's; p is Holm's at a size,
// the test's own for the headline.
void add_row(std::vector<column>& columns, bool with_failures, const std::string& size,
             const size_comparison& c, double p) {
    // The cells must come in the same order as the columns built by comparison_columns.
    // with_failures must match whether the fails column was added; otherwise every later cell
    // lands in the wrong column.
    std::vector<std::string> cells{size, std::to_string(c.baseline_runs), std::to_string(c.runs)};
    if (with_failures) {
        // Both logs' failure counts go in one cell, baseline first, e.g. "0/2".
        cells.push_back(std::to_string(c.baseline_failures) + '/' + std::to_string(c.failures));
    }
    for (const std::string& cell :
         {change_text(c.change), change_interval_text(c.change_interval), p_text(p),
          change_text(c.sequential_change), change_text(c.parallel_change),
          verdict_name(c.outcome) + std::string(c.noisy ? noisy_mark : "")}) {
        cells.push_back(cell);
    }
    // Cell i goes to column i. cells has exactly as many entries as there are columns, 9 without
    // the fails column and 10 with it.
    for (std::size_t i = 0; i < columns.size(); ++i) columns[i].cells.push_back(cells[i]);
}

// The width includes the blank before the column. Example: width 8 and "1000" give "    1000" when
// right-aligned, and " 1000" followed by three blanks when left-aligned. When the text is as wide
// as the width or wider, as in the unpadded last column of width 0, a single blank comes before it
// and nothing after it.
std::string aligned(const std::string& text, const column& c) {
    const std::string blanks(c.width > text.size() ? c.width - text.size() : 1, ' ');
    return c.right ? blanks + text : ' ' + text + std::string(blanks.size() - 1, ' ');
}

// A group's title centred over its columns [first, last], from their first
// blank when it is wider than they are.
void place_group(std::string& line, const std::vector<column>& columns, std::size_t first,
                 std::size_t last, const std::string& title) {
    // start is the offset of the group's first column; span is the total width of the group.
    std::size_t start = 0;
    for (std::size_t i = 0; i < first; ++i) start += columns[i].width;
    std::size_t span = 0;
    for (std::size_t i = first; i <= last; ++i) span += columns[i].width;
    // Example: with span 12 and the title "runs" (4 characters), at = start + (12 - 4 + 1) / 2 =
    // start + 4.
    const std::size_t at = start + (span > title.size() ? (span - title.size() + 1) / 2 : 0);
    // The line only grows, so groups must be placed left to right. When an earlier title already
    // reaches past at, the new title follows it directly.
    if (line.size() < at) line.append(at - line.size(), ' ');
    line += title;
}

// Only the sizes are checked, not the headline. The same answer decides whether comparison_columns
// adds the fails column and where write_comparison_grid expects the change column, so the two stay
// in step.
bool any_failures(const log_comparison& comparison) {
    return std::any_of(comparison.sizes.begin(), comparison.sizes.end(),
                       [](const size_comparison& c) {
                           return c.baseline_failures > 0 || c.failures > 0;
                       });
}

}  // namespace

std::vector<std::string> comparison_preamble(const log_comparison& comparison,
                                             const std::string& baseline_name,
                                             const std::string& log_name) {
    // level is the per-size interval's confidence; headline_level is the confidence the whole
    // family reaches together.
    const std::string level = percent_label(comparison.size_confidence);
    const std::string headline_level = percent_label(comparison.headline_confidence);
    // The second entry carries its own "\n  ", so it prints as two lines although it is one
    // element of the vector.
    std::vector<std::string> lines{
        "Speedup in " + quoted_name(log_name) + " against the baseline " +
            quoted_name(baseline_name),
        "change: Hodges-Lehmann estimate of the runs' speedups with its interval,\n  " + level +
            " at a size, so that the " + std::to_string(comparison.family) +
            (comparison.family == 1 ? " holds" : " hold together") + " at " + headline_level +
            " (Bonferroni); all: " + headline_level,
        "verdict: from that interval against the noise band \u00B1" +
            fixed_text(comparison.noise * 100, 1) + "%",
        "p: two-sided Mann-Whitney U test, Holm-adjusted over the " +
            std::to_string(comparison.sizes_compared) + " sizes (information)",
        "baseline: " + ideal_statement(comparison.baseline_ideal),
        "log: " + ideal_statement(comparison.log_ideal)};
    // Each log's misfit note is added only when ideal_misfit_note returns text, so a fitting ideal
    // adds no line.
    for (const auto& [ideal, whose] : {std::pair{&comparison.baseline_ideal, "the baseline"},
                                       {&comparison.log_ideal, "the log"}}) {
        if (std::string note = ideal_misfit_note(*ideal, whose); !note.empty()) {
            lines.push_back(std::move(note));
        }
    }
    return lines;
}

namespace {

// The table's columns with their cells, one row per size and the headline
// last; the fails column only where a log has a failed trial.
std::vector<column> comparison_columns(const log_comparison& comparison) {
    // The headers' order here is the order add_row fills cells in. The interval column and the
    // verdict column are left-aligned; the verdict column has no least width.
    const bool with_failures = any_failures(comparison);
    std::vector<column> columns{column_of("size", 8), column_of("base", 6), column_of("log", 6)};
    if (with_failures) columns.push_back(column_of("fails", 6));
    columns.push_back(column_of("change", 7));
    columns.push_back(
        column_of("[" + percent_label(comparison.size_confidence) + " interval]", 17, false));
    columns.push_back(column_of("p Holm", 8));
    columns.push_back(column_of("seq.", 7));
    columns.push_back(column_of("par.", 7));
    columns.push_back(column_of("verdict", 0, false));
    for (const size_comparison& c : comparison.sizes) {
        // A size's row shows Holm's adjusted p. The headline row below shows its own test's
        // unadjusted p_value, since it is a single test.
        add_row(columns, with_failures, std::to_string(c.size), c, c.p_holm);
    }
    const size_comparison& h = comparison.headline;
    add_row(columns, with_failures, "all", h, h.p_value);
    return columns;
}

}  // namespace

comparison_cells comparison_table(const log_comparison& comparison) {
    comparison_cells table;
    // The columns are built afresh here, independently of the text grid, so this function does not
    // depend on write_comparison_grid having run.
    const std::vector<column> columns = comparison_columns(comparison);
    // Every column but the verdict holds numbers, right-aligned where no
    // fixed width keeps an interval's brackets in line.
    for (const column& c : columns) {
        table.headers.push_back(c.header);
        // The column's address is compared with the last column's address, so only the verdict
        // column gets false.
        table.right.push_back(&c != &columns.back());
    }
    // The group titles ("runs", "change in speedup", "time change") made
    // part of each header.
    const std::pair<const char*, const char*> whole[] = {
        {"base", "base runs"},      {"log", "log runs"},
        {"fails", "failed (base/log)"}, {"change", "change in speedup"},
        {"seq.", "seq. time change"},   {"par.", "par. time change"}};
    // A header missing from the table keeps itself as its title, as "size", "p Holm" and "verdict"
    // do.
    for (const std::string& header : table.headers) {
        std::string title = header;
        for (const auto& [short_form, whole_form] : whole) {
            if (header == short_form) title = whole_form;
        }
        // The interval header is the only one that starts with '['. Its first and last characters,
        // the brackets, are dropped, so "[X interval]" becomes "X interval".
        if (title.front() == '[') title = title.substr(1, title.size() - 2);
        table.titles.push_back(title);
    }
    // The row count is the first column's cell count: the number of sizes plus one for the
    // headline.
    table.rows.resize(columns.front().cells.size());
    for (std::size_t row = 0; row < table.rows.size(); ++row) {
        // The column-major cells are transposed into rows, one vector per table row.
        for (const column& c : columns) table.rows[row].push_back(c.cells[row]);
    }
    return table;
}

std::vector<std::string> comparison_notes(const log_comparison& comparison,
                                          const std::string& baseline_name,
                                          const std::string& log_name) {
    std::vector<std::string> notes;
    const size_comparison& h = comparison.headline;
    // headline_sizes holds the sizes the headline's geometric mean covered. It can be fewer than
    // the compared sizes.
    const std::size_t sizes = comparison.headline_sizes.size();
    std::string all = "all: each run's geometric mean over ";
    if (sizes == 0) {
        all += "the sizes both logs' runs passed: none";
    } else {
        // The qualifier appears only when some compared size was left out. Example: with 5 sizes
        // and a headline over 4, the line reads "the 4 sizes every compared run passed".
        all += "the " + count_text(sizes, "size", "sizes") +
               (sizes == comparison.sizes.size() ? "" : " every compared run passed") +
               ",\nthe answer to 'did the speedup change?' (" + headline_level_text(comparison) +
               ")";
    }
    notes.push_back(all);
    const comparison_totals t = total_comparison(comparison.sizes);
    std::string counts = std::to_string(comparison.sizes.size()) + " sizes:";
    const char* separator = " ";
    // Verdicts with a zero count are skipped. The first count follows a single blank and later
    // ones follow ", ". Example: 6 sizes with 2 of one verdict and 4 of another give "6 sizes: 2
    // <name>, 4 <name>".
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
    // An infinite detectable change means no change can be found with these runs, so the runs
    // needed are shown instead. NaN adds no line. A finite value is printed as a percentage, e.g.
    // 0.031 prints as 3.1%.
    if (std::isinf(comparison.detectable_change)) {
        notes.push_back("higher or lower at a size needs this many passing runs with " +
                        std::to_string(comparison.family) +
                        " intervals compared: " + fewest_runs_for_a_change(comparison.family));
    } else if (!std::isnan(comparison.detectable_change)) {
        std::string found = "a change at a size is found 4 times in 5 from " +
                            fixed_text(comparison.detectable_change * 100, 1) + '%';
        // An infinite largest value names the size where no change is ever found. A larger finite
        // value is shown with its size. A value equal to or below the detectable change adds
        // nothing.
        if (std::isinf(comparison.largest_detectable_change)) {
            found += " (never at size " + std::to_string(comparison.least_sensitive_size) + ')';
        } else if (comparison.largest_detectable_change > comparison.detectable_change) {
            found += " (" + fixed_text(comparison.largest_detectable_change * 100, 1) +
                     "% at size " + std::to_string(comparison.least_sensitive_size) + ')';
        }
        notes.push_back(found);
    }
    // The totals come from the headline's failure counts. The column hint is added only when the
    // grid actually has a fails column.
    notes.push_back("failed trials: baseline " + std::to_string(h.baseline_failures) + ", log " +
                    std::to_string(h.failures) +
                    (any_failures(comparison) ? " (fails: per size, base/log)" : ""));
    if (std::string needed = runs_needed_text(comparison); !needed.empty()) {
        // One trailing newline is dropped because the writers add '\n' after every note; otherwise
        // an empty line would follow.
        if (needed.back() == '\n') needed.pop_back();
        notes.push_back(needed);
    }
    notes.push_back("baseline: " + suspect_share_text(comparison.baseline_suspects));
    notes.push_back("log: " + suspect_share_text(comparison.log_suspects));
    if (std::string note = noisy_note(comparison); !note.empty()) notes.push_back(std::move(note));
    if (const std::string note = windows_note(comparison, baseline_name, log_name);
        !note.empty()) {
        notes.push_back(note + ",\nwhich changes the sequential sort's time by itself");
    }
    // The note is added when any size's verdict is too_few_runs, or when the headline's is.
    if (t.too_few_runs > 0 || h.outcome == verdict::too_few_runs) {
        notes.push_back("too_few_runs: an interval at " + percent_label(comparison.size_confidence) +
                        " needs this many passing runs at the size: " +
                        fewest_runs_for_a_change(comparison.family));
    }
    return notes;
}

void write_comparison_table(std::ostream& out, const log_comparison& comparison,
                            const std::string& baseline_name, const std::string& log_name) {
    // The order is preamble, blank line, grid, blank line, notes.
    for (const std::string& line : comparison_preamble(comparison, baseline_name, log_name)) {
        out << line << '\n';
    }
    out << '\n';
    write_comparison_grid(out, comparison);
    out << '\n';
    for (const std::string& note : comparison_notes(comparison, baseline_name, log_name)) {
        out << note << '\n';
    }
}

void write_comparison_grid(std::ostream& out, const log_comparison& comparison) {
    std::vector<column> columns = comparison_columns(comparison);
    for (column& c : columns) {
        // The +1 keeps room for the blank that aligned puts before every cell. Example: the header
        // "base" gives 5, which the least width of 6 overrides.
        c.width = std::max(c.least, c.header.size() + 1);
        for (const std::string& cell : c.cells) c.width = std::max(c.width, cell.size() + 1);
    }
    // With width 0, aligned gives the verdict column a single leading blank and no trailing
    // blanks, so lines carry no trailing spaces.
    columns.back().width = 0;  // the last column is not padded
    // The columns size, base, log and, when present, fails come before the change column, so its
    // index is 4 with fails and 3 without.
    const std::size_t change_column = any_failures(comparison) ? 4 : 3;
    std::string groups;
    place_group(groups, columns, 1, 2, "runs");
    // "change in speedup" spans the change column and the interval column. "time change" spans
    // seq. and par., which come three and four columns after change, past p Holm.
    place_group(groups, columns, change_column, change_column + 1, "change in speedup");
    place_group(groups, columns, change_column + 3, change_column + 4, "time change");
    out << groups << '\n';
    std::string header;
    for (const column& c : columns) header += aligned(c.header, c);
    out << header << '\n';
    for (std::size_t row = 0; row < columns.front().cells.size(); ++row) {
        std::string line;
        for (const column& c : columns) line += aligned(c.cells[row], c);
        out << line << '\n';
    }
}

void write_comparison_csv(std::ostream& out, const log_comparison& comparison) {
    out << comparison_csv_header << '\n';
    for (const size_comparison& c : comparison.sizes) {
        // Size rows carry the per-size confidence. The "all" row carries the headline's
        // confidence, which differs from it.
        write_csv_row(out, std::to_string(c.size), c, comparison.size_confidence, comparison);
    }
    write_csv_row(out, "all", comparison.headline, comparison.headline_confidence, comparison);
}

// ---- Several logs against one baseline --------------------------------------

std::vector<std::string> comparisons_preamble(const std::vector<log_comparison>& comparisons,
                                              const std::string& baseline_name,
                                              const std::vector<std::string>& log_names) {
    // The family, the confidences, the noise band and the baseline's ideal are read from the first
    // comparison only. The vector must therefore hold at least one comparison.
    const log_comparison& first = comparisons.front();
    std::string logs;
    // The names are joined with ", " and with " and " before the last one. Example: names A, B and
    // C give "A, B and C"; a single name stands alone.
    for (std::size_t i = 0; i < log_names.size(); ++i) {
        logs += (i == 0 ? "" : i + 1 == log_names.size() ? " and " : ", ") +
                quoted_name(log_names[i]);
    }
    const std::string all = percent_label(confidence_level);
    std::vector<std::string> lines{
        "Speedup in " + logs + " against the baseline " + quoted_name(baseline_name),
        "change: Hodges-Lehmann estimate of the runs' speedups with its interval,\n  " +
            percent_label(first.size_confidence) + " at a size, so that the " +
            std::to_string(first.family) + " sizes of the " +
            std::to_string(comparisons.size()) + " logs hold together at " + all + " (Bonferroni);\n  all: " +
            percent_label(first.headline_confidence) + " at a log, so that the " +
            std::to_string(first.headline_family) + " hold together at " + all + " (Bonferroni)",
        "verdict: from that interval against the noise band \u00B1" +
            fixed_text(first.noise * 100, 1) + "%",
        "p: two-sided Mann-Whitney U test, Holm-adjusted over the " +
            std::to_string(first.family) + " sizes of the " + std::to_string(comparisons.size()) +
            " logs (information)",
        "baseline: " + ideal_statement(first.baseline_ideal)};
    // Only the baseline's misfit note goes here. Each log's own note comes in
    // compared_log_heading, above that log's table.
    if (std::string note = ideal_misfit_note(first.baseline_ideal, "the baseline");
        !note.empty()) {
        lines.push_back(std::move(note));
    }
    return lines;
}

std::vector<std::string> compared_log_heading(const log_comparison& comparison,
                                              const std::string& log_name) {
    // The log's ideal heads its own table, since each log has its own ideal while the baseline is
    // named once in the preamble.
    std::vector<std::string> lines{"log " + quoted_name(log_name) + ": " +
                                   ideal_statement(comparison.log_ideal)};
    if (std::string note = ideal_misfit_note(comparison.log_ideal, "the log"); !note.empty()) {
        lines.push_back(std::move(note));
    }
    return lines;
}

std::string headline_line(const log_comparison& comparison, const std::string& log_name) {
    const size_comparison& h = comparison.headline;
    // The line holds the headline's change, its interval and its verdict, with the noisy mark
    // appended when the headline is noisy.
    return quoted_name(log_name) + ": " + change_text(h.change) + ' ' +
           change_interval_text(h.change_interval) + ' ' + verdict_name(h.outcome) +
           (h.noisy ? noisy_mark : "");
}

void write_comparisons_table(std::ostream& out, const std::vector<log_comparison>& comparisons,
                             const std::string& baseline_name,
                             const std::vector<std::string>& log_names) {
    for (const std::string& line : comparisons_preamble(comparisons, baseline_name, log_names)) {
        out << line << '\n';
    }
    // log_names[i] must name comparisons[i]; log_names needs at least as many entries as
    // comparisons.
    for (std::size_t i = 0; i < comparisons.size(); ++i) {
        out << '\n';
        for (const std::string& line : compared_log_heading(comparisons[i], log_names[i])) {
            out << line << '\n';
        }
        out << '\n';
        write_comparison_grid(out, comparisons[i]);
        out << '\n';
        for (const std::string& note :
             comparison_notes(comparisons[i], baseline_name, log_names[i])) {
            out << note << '\n';
        }
    }
    // The summary's confidence text is taken from the first comparison, as the preamble's values
    // are.
    out << "\nall sizes, each log against the baseline (" +
               headline_level_text(comparisons.front()) + "):\n";
    for (std::size_t i = 0; i < comparisons.size(); ++i) {
        out << "  " << headline_line(comparisons[i], log_names[i]) << '\n';
    }
}

void write_comparisons_csv(std::ostream& out, const std::vector<log_comparison>& comparisons,
                           const std::vector<std::string>& log_names) {
    out << "log," << comparison_csv_header << '\n';
    for (std::size_t i = 0; i < comparisons.size(); ++i) {
        const log_comparison& comparison = comparisons[i];
        // The name is passed through csv_text once per log, and the comma that ends its field is
        // added here. The prefix is then written before each of that log's rows.
        const std::string log = csv_text(log_names[i]) + ',';
        for (const size_comparison& c : comparison.sizes) {
            out << log;
            write_csv_row(out, std::to_string(c.size), c, comparison.size_confidence, comparison);
        }
        out << log;
        write_csv_row(out, "all", comparison.headline, comparison.headline_confidence,
                      comparison);
    }
}
