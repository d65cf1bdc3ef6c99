/*
 * Builds report documents from log summaries, either for one log or for several logs side by side.
 * one_log_view makes two parts: first a per-size table with its notes, then the runs listing from
 * runs_part. side_by_side_view makes three parts: the log names, one table with a group of columns
 * for each log, and the notes. table_headings, table_rows and table_notes give the per-size
 * figures and notes, and overview_of_runs picks the runs a long listing names. Each view is built
 * fresh from its summaries and keeps no state between calls.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "libsortlog/format/fixed_text.h"
#include "libsortlog/format/labels.h"
#include "libsortlog/format/quoted_name.h"
#include "libsortlog/model/suspects.h"
#include "libsortlog/report/views.h"
#include "libsortlog/stats/intervals.h"

namespace {

// Fixed-point, or "-" where there is no value.
std::string number_text(int precision, double value) {
    // Only NaN prints "-", for a size that lacks the figure; every other value goes to fixed_text.
    return std::isnan(value) ? "-" : fixed_text(value, precision);
}

// "[1.80, 1.86]"; "-" for none.
std::string interval_text(const std::optional<interval>& range) {
    // An empty optional, where no interval was formed, gives "-"; otherwise both bounds print with
    // two decimals.
    return range ? '[' + fixed_text(range->low, 2) + ", " + fixed_text(range->high, 2) + ']' : "-";
}

// The one-log table's columns in the text output: their widths when every
// value fits, under a heading drawn over them whole.
struct text_column {
    // The least width of the column in the text table, passed on as table_column::least.
    std::size_t width;
    bool left;
};
// One entry per heading from table_headings, in the same order; only the interval column is set
// left.
constexpr text_column text_columns[table_columns] = {
    {8, false}, {6, false}, {6, false}, {12, false}, {10, false},
    {7, false}, {13, true}, {7, false}, {9, false},
};

// Two lines drawn over the text table in place of its headers. Their spacing follows the widths in
// text_columns, so changing a width there means respacing these lines.
std::vector<std::string> drawn_heading() {
    return {"                      median seconds           median speedup    spread  suspect",
            "    size  runs fails  sequential  parallel   and " + percent_label(confidence_level) +
                " interval     iqr %  entries"};
}

// A note, or a warning where it is one.
block note_block(const std::string& note) {
    // rfind from position 0 can only match at the start, so a note is styled as a warning exactly
    // when it begins with "Warning".
    return lines_block({note}, note.rfind("Warning", 0) == 0 ? look::warning : look::note);
}

// A suspect entry's run as the runs list numbers it; "-" for one set apart
// where runs overlapped, which belongs to no run listed.
std::string suspect_run(const log_summary& summary, const log_entry& e) {
    // told_apart_index maps the entry's run to its place in the runs list, given the overlaps, and
    // gives nothing for an entry inside a set-apart stretch. The list numbers runs from 1, so
    // index 0 prints as "1".
    const std::optional<std::size_t> run = told_apart_index(summary.overlaps, e.run);
    return run ? std::to_string(*run + 1) : "-";
}

// Where a suspect entry sits, for the text output's sentence. It is placed by run when its run is
// listed; otherwise by its line in the log, since no listed run number would lead to it.
std::string suspect_place(const log_summary& summary, std::size_t i) {
    const log_entry& e = summary.suspects[i];
    // e.position indexes summary.sizes, so the size printed is the one the entry was counted
    // under.
    const std::string size = "size " + std::to_string(summary.sizes[e.position].size);
    if (!told_apart_index(summary.overlaps, e.run)) {
        return "line " + std::to_string(e.line) + ", " + size;
    }
    return "run " + suspect_run(summary, e) + ", " + size;
}

// The columns of a list of runs, the same in every output.
std::vector<table_column> run_columns() {
    std::vector<table_column> columns;
    for (const char* header : {"run", "entries", "failures", "speedup at its largest size",
                               "largest size passed"}) {
        // header and whole are the same text, with no group and no least width, and every column
        // is right-aligned as a number.
        columns.push_back({header, header, "", 0, true, false});
    }
    return columns;
}

// The runs given, under their lead (none for the list of every run).
block runs_table(const log_summary& summary, const std::string& lead,
                 const std::vector<std::size_t>& runs) {
    // runs holds 0-based indexes into summary.runs, while the rows and the sentences number runs
    // from 1.
    table_block table;
    table.columns = run_columns();
    table.lead = lead;
    table.caption = "Every run";
    for (const std::size_t i : runs) {
        const run_summary& r = summary.runs[i];
        // A run with largest_size 0 passed no size, so it has no speedup to show and both of these
        // columns print "-".
        table.rows.push_back({std::to_string(i + 1), std::to_string(r.entries),
                              std::to_string(r.failures),
                              r.largest_size == 0 ? "-" : fixed_text(r.speedup_at_largest, 2),
                              r.largest_size == 0 ? "-" : std::to_string(r.largest_size)});
        // The text output prints each row as this sentence instead of drawing the table.
        table.row_sentences.push_back("run " + std::to_string(i + 1) + ": " + run_text(summary, i));
    }
    return table_of(std::move(table));
}

// The first count suspect entries, after a lead that says how many there are.
void add_suspects(document_part& part, const log_summary& summary, std::size_t count) {
    const std::vector<log_entry>& suspects = summary.suspects;
    // With no suspects the part gets no block at all, rather than an empty table.
    if (suspects.empty()) return;
    table_block table;
    table.lead = count_text(suspects.size(), "suspect entry", "suspect entries");
    if (summary.rules.exclude_suspect) table.lead += ", left out of every figure";
    // The lead gives the total, and the loop stops at count. Example: 12 suspects and a count of 5
    // give a lead ending ", the first 5" and five rows; a count of 12 or more lists all of them
    // with no such tail.
    if (count < suspects.size()) table.lead += ", the first " + std::to_string(count);
    table.columns = {{"run", "run", "", 0, true, false},
                     {"size", "size", "", 0, true, false},
                     {"suspect because", "suspect because", "", 0, false, true}};
    for (std::size_t i = 0; i < std::min(count, suspects.size()); ++i) {
        // suspect_ratios is read at the same index as suspects, so the two vectors must stay
        // parallel.
        const std::string reason = suspicion_text(suspects[i], summary.suspect_ratios[i], summary.rules.ideal_threads);
        table.rows.push_back({suspect_run(summary, suspects[i]),
                              std::to_string(summary.sizes[suspects[i].position].size), reason});
        table.row_sentences.push_back(suspect_place(summary, i) + ": " + reason);
    }
    part.blocks.push_back(table_of(std::move(table)));
}

// Where runs overlapped, the runs listed are those told apart outside the
// lines set apart: a statement that comes first in the listing.
void add_overlap(document_part& part, const log_summary& summary) {
    // Each overlap gets its own line in a single note block. A last_line of 0 means the overlap
    // runs on to the end of the log; otherwise it is a closed stretch of lines.
    if (summary.overlaps.empty()) return;
    std::vector<std::string> lines;
    for (const run_overlap& o : summary.overlaps) {
        const std::string first = std::to_string(o.line);
        if (o.last_line == 0) {
            lines.push_back("runs overlapped from line " + first +
                            " on: the runs before it alone are told apart, the later entries "
                            "count per size only");
        } else {
            lines.push_back("lines " + first + " to " + std::to_string(o.last_line) +
                            " set apart: runs overlapped there; the runs before and after them "
                            "are told apart, their entries count per size only");
        }
    }
    part.blocks.push_back(lines_block(std::move(lines), look::note));
}

}  // namespace

table_row table_headings() {
    // Nine headings, one per column of the one-log table, in the order of the cells table_rows
    // gives each size.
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
        // Seconds print with 6 decimals, the speedup with 2 and the spread with 1.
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
    // noisy_sizes counts the sizes noisy() flags. measured_sizes counts those with a passing run
    // or a suspect entry, and is the total the note's "of" refers to.
    int noisy_sizes = 0;
    int measured_sizes = 0;
    // The fewest samples of a size that has some but no interval yet.
    int fewest_samples = std::numeric_limits<int>::max();
    for (const size_summary& s : summary.sizes) {
        if (s.runs > s.failures || s.suspects > 0) ++measured_sizes;
        if (noisy(s)) ++noisy_sizes;
        const int samples = s.runs - s.failures;
        // Failed runs give no sample. A size with no samples is skipped, and so is one that
        // already has its interval.
        if (samples > 0 && !s.median_interval) fewest_samples = std::min(fewest_samples, samples);
    }
    const auto needed = static_cast<int>(fewest_for_a_median_interval());
    // fewest_samples stays at the int maximum when no size is waiting for an interval, so no note
    // is made. Example: if fewest_for_a_median_interval gives 6 and the thinnest such size has 4
    // samples, the note says "2 more".
    if (fewest_samples < needed) {
        notes.push_back("Intervals need " + std::to_string(needed) + " runs at a size: " +
                        std::to_string(needed - fewest_samples) + " more.");
    }
    if (noisy_sizes > 0) {
        // noisy_variation is a fraction, shown here as a rounded percent.
        notes.push_back("Noisy at " + std::to_string(noisy_sizes) + " of " +
                        std::to_string(measured_sizes) + " sizes: spread over " +
                        std::to_string(std::lround(noisy_variation * 100)) +
                        " % or suspect entries.");
    }
    const suspect_share& share = summary.suspects_share;
    // The share becomes a warning only when worth_a_warning passes it; below that, only the
    // side-by-side view states it, as a plain note.
    if (worth_a_warning(share)) notes.push_back("Warning: " + suspect_share_text(share) + '.');
    if (summary.rules.exclude_suspect && share.suspects > 0) {
        notes.emplace_back("Suspect entries are left out of every figure (--exclude-suspect).");
    }
    // The summary's own notes on its run records come last, after the notes on the figures.
    notes.insert(notes.end(), summary.run_records_notes.begin(), summary.run_records_notes.end());
    return notes;
}

runs_overview overview_of_runs(const log_summary& summary, std::size_t extremes,
                               std::size_t failures) {
    runs_overview overview;
    // Finds the largest size any run passed. Runs that passed none keep largest_size 0 and so are
    // never ranked.
    for (const run_summary& r : summary.runs) {
        overview.largest_size = std::max(overview.largest_size, r.largest_size);
    }
    std::vector<std::size_t> ranked;
    for (std::size_t i = 0; i < summary.runs.size(); ++i) {
        const run_summary& r = summary.runs[i];
        // Only runs that reached that largest size are ranked, so every speedup compared is taken
        // at the same size.
        if (r.largest_size == overview.largest_size && r.largest_size != 0) ranked.push_back(i);
        if (r.failures > 0) {
            ++overview.failed_runs;
            // failed_runs counts every failing run, while with_failures keeps only the first
            // `failures` of them, in log order.
            if (overview.with_failures.size() < failures) overview.with_failures.push_back(i);
        }
    }
    overview.passed_at_largest = ranked.size();
    // Ties keep log order, so the same log always names the same runs.
    std::stable_sort(ranked.begin(), ranked.end(), [&summary](std::size_t a, std::size_t b) {
        return summary.runs[a].speedup_at_largest < summary.runs[b].speedup_at_largest;
    });
    // Short lists split the runs between the two ends rather than name one twice.
    const std::size_t low = std::min(extremes, (ranked.size() + 1) / 2);
    const std::size_t high = std::min(extremes, ranked.size() - low);
    overview.lowest.assign(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(low));
    // The reverse iterators put the highest speedup first.
    overview.highest.assign(ranked.rbegin(), ranked.rbegin() + static_cast<std::ptrdiff_t>(high));
    return overview;
}

std::string run_text(const log_summary& summary, std::size_t index) {
    const run_summary& r = summary.runs[index];
    std::string text = count_text(r.entries, "entry", "entries") + ", " +
                       count_text(r.failures, "failure", "failures") + ", ";
    // A run that passed no size ends its sentence with "no passing trial" instead of a speedup and
    // size.
    if (r.largest_size == 0) return text + "no passing trial";
    return text + "speedup " + fixed_text(r.speedup_at_largest, 2) + " at size " +
           std::to_string(r.largest_size);
}

document_part runs_part(const log_summary& summary, bool every_run) {
    document_part part;
    // Every run is listed when the caller asks for it, or when there are at most
    // runs_listed_in_full runs; the full listing then names every suspect too.
    if (every_run || summary.runs.size() <= runs_listed_in_full) {
        part.blocks.push_back(
            lines_block({count_text(summary.runs.size(), "run", "runs")}, look::heading));
        // The overlap statement goes straight after the heading, before the table it qualifies.
        add_overlap(part, summary);
        std::vector<std::size_t> all(summary.runs.size());
        for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
        part.blocks.push_back(runs_table(summary, "", all));
        add_suspects(part, summary, summary.suspects.size());
        return part;
    }
    // Otherwise the listing names only the two ends of the ranking, the first runs with failures
    // and the first suspect_entries_named suspects, and the heading points to --runs for the rest.
    const runs_overview o = overview_of_runs(summary, runs_named_at_each_end, failed_runs_named);
    part.blocks.push_back(lines_block(
        {std::to_string(summary.runs.size()) + " runs (sortlog --runs lists every one)"},
        look::heading));
    add_overlap(part, summary);
    // An empty list, as when no run passed any size, gets no table.
    if (!o.lowest.empty()) {
        part.blocks.push_back(runs_table(summary,
                                         "lowest speedup at size " +
                                             std::to_string(o.largest_size) + ", of the " +
                                             count_text(o.passed_at_largest, "run", "runs") +
                                             " that passed it",
                                         o.lowest));
    }
    if (!o.highest.empty()) {
        part.blocks.push_back(runs_table(
            summary, "highest speedup at size " + std::to_string(o.largest_size), o.highest));
    }
    if (o.failed_runs == 0) {
        part.blocks.push_back(lines_block({"no run has a failure"}, look::note));
    } else {
        std::string lead = count_text(o.failed_runs, "run has", "runs have") + " failures";
        // "the first N" is added only when with_failures was capped below failed_runs.
        if (o.with_failures.size() < o.failed_runs) {
            lead += ", the first " + std::to_string(o.with_failures.size());
        }
        part.blocks.push_back(runs_table(summary, lead, o.with_failures));
    }
    add_suspects(part, summary, suspect_entries_named);
    return part;
}

document one_log_view(const shown_log& log, bool every_run) {
    document view;
    document_part table_part;
    // The title is shown in the Markdown report only.
    table_part.blocks.push_back(
        lines_block({"Speedup of tbb::parallel_sort over std::sort: " + name_span(log.name)}, look::title,
                    in_markdown));
    table_part.blocks.push_back(lines_block({ideal_statement(log.ideal)}, look::note));
    // The misfit note is added only when ideal_misfit_note returns text.
    if (std::string note = ideal_misfit_note(log.ideal, "the log"); !note.empty()) {
        table_part.blocks.push_back(lines_block({std::move(note)}, look::note));
    }
    // The interval beside the median says how far the median could move; the
    // interquartile spread says how the runs scatter, which one wild run
    // cannot inflate as it does a standard deviation; min and max, which
    // show only the wildest runs, are left to the chart and --csv.
    table_block table;
    const table_row headings = table_headings();
    for (std::size_t c = 0; c < table_columns; ++c) {
        // header and whole share the heading, and every column counts as numeric for Markdown and
        // HTML alignment. The text table takes its widths and its left alignment from
        // text_columns.
        table.columns.push_back(
            {headings[c], headings[c], "", text_columns[c].width, true, text_columns[c].left});
    }
    for (const table_row& row : table_rows(log.summary)) {
        // Each table_row is copied into the vector of strings that table_block keeps.
        table.rows.emplace_back(row.begin(), row.end());
    }
    table.caption = "Each size over all runs";
    table.drawn_heading = drawn_heading();
    table_part.blocks.push_back(table_of(std::move(table)));
    for (const std::string& note : table_notes(log.summary)) {
        table_part.blocks.push_back(note_block(note));
    }
    view.parts.push_back(std::move(table_part));
    // The runs listing is the second part, set off from the table by a blank line in the text
    // output.
    view.parts.push_back(runs_part(log.summary, every_run));
    return view;
}

document side_by_side_view(const std::vector<shown_log>& logs) {
    // Marks the median of a noisy size, as the one-log table's notes count them.
    const std::string noisy_size_mark = "*";
    document view;
    document_part names;
    names.blocks.push_back(lines_block({"Speedup of tbb::parallel_sort over std::sort in " +
                                        std::to_string(logs.size()) +
                                        " logs: each log's runs and median speedup"},
                                       look::title));
    for (const shown_log& log : logs) {
        names.blocks.push_back(
            lines_block({name_span(log.name) + ": " + ideal_statement(log.ideal)}, look::note));
    }
    view.parts.push_back(std::move(names));

    table_block table;
    table.caption = "Each log's runs and median speedup at each size";
    table.columns.push_back({"size", "size", "", 8, true, false});
    const std::string level = percent_label(confidence_level) + " interval";
    std::vector<bool> with_failures;
    for (const shown_log& log : logs) {
        const std::vector<size_summary>& sizes = log.summary.sizes;
        with_failures.push_back(std::any_of(sizes.begin(), sizes.end(),
                                            [](const size_summary& s) { return s.failures > 0; }));
        // The text table names the log once over its columns; the others
        // before each heading.
        const std::string group = name_as_needed(log.name);
        // Each pair is a heading and its least width in the text table. A fails column is added
        // only for a log with a failure at some size.
        std::vector<std::pair<std::string, std::size_t>> headers{{"runs", 6}};
        if (with_failures.back()) headers.emplace_back("fails", 7);
        headers.emplace_back("median", 7);
        headers.emplace_back(level, 7);
        for (const auto& [header, least] : headers) {
            // The interval column is not numeric and is set left in the text table; every other
            // column is numeric.
            const bool interval_column = header == level;
            // whole carries the log's name because Markdown and HTML have no group titles to show
            // it.
            table.columns.push_back({header, name_span(log.name) + ' ' + header, group, least,
                                     !interval_column, interval_column});
        }
    }
    // The sizes come from the first log, so logs must not be empty. Every log is indexed by the
    // first log's positions, so each must list the same sizes in the same order.
    const std::size_t sizes = logs.front().summary.sizes.size();
    for (std::size_t i = 0; i < sizes; ++i) {
        std::vector<std::string> row{std::to_string(logs.front().summary.sizes[i].size)};
        for (std::size_t l = 0; l < logs.size(); ++l) {
            const size_summary& s = logs[l].summary.sizes[i];
            row.push_back(std::to_string(s.runs));
            // A fails cell is pushed exactly when that log got a fails column, which keeps the
            // cells in line with the columns.
            if (with_failures[l]) row.push_back(std::to_string(s.failures));
            row.push_back(std::isnan(s.median_speedup)
                              ? "-"
                              : fixed_text(s.median_speedup, 2) + (noisy(s) ? noisy_size_mark : ""));
            row.push_back(interval_text(s.median_interval));
        }
        table.rows.push_back(std::move(row));
    }
    view.parts.push_back({{table_of(std::move(table))}});

    document_part notes;
    notes.blocks.push_back(lines_block({noisy_size_mark + ": noisy at the size (spread over " +
                                        std::to_string(std::lround(noisy_variation * 100)) +
                                        " % or suspect entries)"},
                                       look::note));
    for (const shown_log& log : logs) {
        for (const std::string& note : table_notes(log.summary)) {
            // Each of the log's own notes is prefixed with its name.
            notes.blocks.push_back(note_block(name_span(log.name) + ": " + note));
        }
        const suspect_share& share = log.summary.suspects_share;
        // table_notes already warns when worth_a_warning passes the share, so the share is stated
        // here only when it does not. Each log's share is thus stated exactly once.
        if (!worth_a_warning(share)) {
            notes.blocks.push_back(
                lines_block({name_span(log.name) + ": " + suspect_share_text(share)}, look::note));
        }
    }
    view.parts.push_back(std::move(notes));
    return view;
}
