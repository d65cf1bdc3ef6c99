/*
 * Lays out the report shown when one log, or several, are compared against a baseline, as a
 * document of parts made of blocks. comparison_view stacks three parts: the headline and the
 * preamble lines, the change table, and the notes under it. comparisons_view opens with a list of
 * every log's headline and a shared preamble, then gives each log a heading, a table and notes of
 * its own. Each helper reads fields of a log_comparison and turns them into strings through the
 * format and phrase helpers; nothing here changes a comparison. The row cells built by
 * comparison_row and the columns set up in comparison_table must stay in the same order.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "libsortlog/format/fixed_text.h"
#include "libsortlog/format/labels.h"
#include "libsortlog/format/quoted_name.h"
#include "libsortlog/report/phrases.h"
#include "libsortlog/report/views.h"
#include "libsortlog/stats/intervals.h"

namespace {

// True when the baseline or the log failed at least one trial at any size, and false for an empty
// size list. Both the table's fails column and the notes' "(fails: ...)" suffix are decided by
// this one test, so the column and its explanation always appear together.
bool any_failures(const log_comparison& comparison) {
    return std::any_of(comparison.sizes.begin(), comparison.sizes.end(),
                       [](const size_comparison& c) {
                           return c.baseline_failures > 0 || c.failures > 0;
                       });
}

// The lines over the table: what is compared, what the change, the verdict
// and p are, and each log's ideal (and where it does not fit the log).
std::vector<std::string> comparison_preamble(const log_comparison& comparison,
                                             const std::string& baseline_name,
                                             const std::string& log_name) {
    // level is the confidence of each size's interval; headline_level is the one the whole family
    // reaches together, which is also the "all" row's.
    const std::string level = percent_label(comparison.size_confidence);
    const std::string headline_level = percent_label(comparison.headline_confidence);
    // The family count picks the verb, so a family of 1 reads "the 1 holds at" and any larger
    // family reads "hold together at".
    std::vector<std::string> lines{
        "Speedup in " + name_span(log_name) + " against the baseline " +
            name_span(baseline_name),
        "change: of the runs' speedups, " + change_method_text({comparison}) + ",\n  " + level +
            " at a size, so that the " + std::to_string(comparison.family) +
            (comparison.family == 1 ? " holds" : " hold together") + " at " + headline_level +
            " (Bonferroni); all: " + headline_level,
        "verdict: from that interval against the noise band \u00B1" +
            fixed_text(comparison.noise * 100, 1) + "%",
        "p: two-sided " + p_test_text({comparison}) + ", Holm-adjusted over the " +
            std::to_string(comparison.sizes_compared) + " sizes (information)",
        "baseline: " + ideal_statement(comparison.baseline_ideal),
        "log: " + ideal_statement(comparison.log_ideal)};
    // The baseline is checked before the log, so any misfit notes follow the two ideal lines in
    // that same order. An empty note means the ideal fits its log, and nothing is added.
    for (const auto& [ideal, whose] : {std::pair{&comparison.baseline_ideal, "the baseline"},
                                       {&comparison.log_ideal, "the log"}}) {
        if (std::string note = ideal_misfit_note(*ideal, whose); !note.empty()) {
            lines.push_back(std::move(note));
        }
    }
    return lines;
}

// The table: one row per size, then the headline's ("all"); p is Holm's at
// a size, the test's own for the headline. The fails column only where a
// log has a failed trial; every column but the verdict holds numbers.
std::vector<std::string> comparison_row(bool with_failures, const std::string& size,
                                        const size_comparison& c, const std::string& p) {
    // The cells must follow the order of comparison_table's columns: size, base runs, log runs,
    // the optional fails column, then the six cells below. A change to either list needs the same
    // change to the other.
    std::vector<std::string> cells{size, std::to_string(c.baseline_runs), std::to_string(c.runs)};
    if (with_failures) {
        // Baseline failures first and then the log's, so 0 and 2 failures read "0/2", matching the
        // column's "failed (base/log)" header.
        cells.push_back(std::to_string(c.baseline_failures) + '/' + std::to_string(c.failures));
    }
    for (const std::string& cell :
         {change_text(c.change), change_interval_text(c.change_interval), p,
          change_text(c.sequential_change), change_text(c.parallel_change),
          verdict_name(c.outcome) + std::string(c.noisy ? noisy_mark : "")}) {
        cells.push_back(cell);
    }
    return cells;
}

// Builds one log's change table. It reads no state other than the comparison, so comparisons_view
// can call it once per log.
block comparison_table(const log_comparison& comparison) {
    const bool with_failures = any_failures(comparison);
    const std::string level = percent_label(comparison.size_confidence) + " interval";
    table_block table;
    table.caption = "Change in speedup at each size, and over all sizes";
    table.columns = {{"size", "size", "", 8, true, false},
                     {"base", "base runs", "runs", 6, true, false},
                     {"log", "log runs", "runs", 6, true, false}};
    // The fails column sits right after the run counts, and only when any_failures holds. This is
    // the same condition comparison_row receives as with_failures, so every row has as many cells
    // as there are columns.
    if (with_failures) table.columns.push_back({"fails", "failed (base/log)", "", 6, true, false});
    // The interval is set left in the text, where no fixed width keeps its
    // brackets in line.
    const std::vector<table_column> rest{
        {"change", "change in speedup", "change in speedup", 7, true, false},
        {"[" + level + "]", level, "change in speedup", 17, true, true},
        {"p Holm", "p Holm", "", 8, true, false},
        {"seq.", "seq. time change", "time change", 7, true, false},
        {"par.", "par. time change", "time change", 7, true, false},
        {"verdict", "verdict", "", 0, false, true}};
    // The remaining columns are appended after the optional fails column, so their positions move
    // along with it in the same way the row cells do.
    table.columns.insert(table.columns.end(), rest.begin(), rest.end());
    for (const size_comparison& c : comparison.sizes) {
        table.rows.push_back(
            comparison_row(with_failures, std::to_string(c.size), c, p_text(c.p_holm)));
    }
    // The "all" row closes the table. Its p gets unadjusted_mark, except when the p is NaN and
    // there is no number to mark.
    const size_comparison& h = comparison.headline;
    // Under "p Holm", the headline's p is its own test's: marked so.
    table.rows.push_back(comparison_row(
        with_failures, "all", h, p_text(h.p_value) + (std::isnan(h.p_value) ? "" : unadjusted_mark)));
    return table_of(std::move(table));
}

// The lines under the table.
std::vector<std::string> comparison_notes(const log_comparison& comparison,
                                          const std::string& baseline_name,
                                          const std::string& log_name) {
    std::vector<std::string> notes;
    const size_comparison& h = comparison.headline;
    const std::size_t sizes = comparison.headline_sizes.size();
    // The opening words depend on whether runs were paired by round: the ratio of each round's
    // geometric means, or each run's own geometric mean.
    std::string all = comparison.paired_by_round ? "all: each round's ratio of its runs' geometric means over "
                                                 : "all: each run's geometric mean over ";
    // With no headline sizes the line ends in "none". When fewer sizes went into the headline than
    // were compared, e.g. 18 of 20, it reads "the 18 sizes every compared run passed".
    if (sizes == 0) {
        all += "the sizes both logs' runs passed: none";
    } else {
        all += "the " + count_text(sizes, "size", "sizes") +
               (sizes == comparison.sizes.size() ? "" : " every compared run passed") +
               ",\nthe answer to 'did the speedup change?' (" + headline_level_text(comparison) +
               ")";
    }
    notes.push_back(all);
    // unadjusted_mark is explained only when the headline has a p, which is exactly when the table
    // printed the mark.
    if (!std::isnan(h.p_value)) {
        notes.push_back(std::string(unadjusted_mark) + ": all's p, its own test's, not adjusted");
    }
    const comparison_totals t = total_comparison(comparison.sizes);
    std::string counts = std::to_string(comparison.sizes.size()) + " sizes:";
    // The separator starts as a space and becomes ", " after the first count printed. Verdicts
    // with a zero count are skipped without leaving a stray comma. If every count is zero, the
    // line is only "N sizes:".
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
    // An infinite detectable drop takes the line giving the runs an interval needs. A NaN drop
    // adds no line at all, and any finite drop is reported as the drop and rise found four times
    // in five.
    if (std::isinf(comparison.detectable_drop)) {
        notes.push_back("higher or lower at a size needs this many passing runs: " +
                        fewest_runs_for_an_interval());
    } else if (!std::isnan(comparison.detectable_drop)) {
        // A drop and a rise reach as far on the logarithms, not in percent.
        const auto both = [](double drop, double rise) {
            // No drop at all is no "-0.0%".
            return "a drop from " + change_text(drop > 0 ? -drop : 0.0) + ", a rise from " +
                   change_text(rise);
        };
        std::string found = "a change at a size is found 4 times in 5: " +
                            both(comparison.detectable_drop, comparison.detectable_rise);
        const std::string size = std::to_string(comparison.least_sensitive_size);
        // The least sensitive size gets its own parenthesis only when it differs from the overall
        // figure: "never" when its drop is infinite, or its own drop and rise when that drop is
        // larger. Otherwise nothing is added.
        if (std::isinf(comparison.largest_detectable_drop)) {
            found += "\n(never at size " + size + ')';
        } else if (comparison.largest_detectable_drop > comparison.detectable_drop) {
            found += "\n(at size " + size + ": " +
                     both(comparison.largest_detectable_drop, comparison.largest_detectable_rise) +
                     ')';
        }
        notes.push_back(found);
    }
    notes.push_back("failed trials: baseline " + std::to_string(h.baseline_failures) + ", log " +
                    std::to_string(h.failures) +
                    (any_failures(comparison) ? " (fails: per size, base/log)" : ""));
    if (std::string needed = runs_needed_text(comparison); !needed.empty()) {
        // The trailing newline is removed because each note becomes a block of its own, and the
        // newline would add an empty line after it.
        if (needed.back() == '\n') needed.pop_back();
        notes.push_back(needed);
    }
    // Both logs' suspect shares are listed every time, even at "0 of 0 entries".
    notes.push_back("baseline: " + suspect_share_text(comparison.baseline_suspects));
    notes.push_back("log: " + suspect_share_text(comparison.log_suspects));
    for (const std::string& note : comparison.baseline_run_records_notes) {
        notes.push_back("baseline: " + note);
    }
    for (const std::string& note : comparison.log_run_records_notes) notes.push_back("log: " + note);
    if (std::string note = noisy_note(comparison); !note.empty()) notes.push_back(std::move(note));
    if (const std::string note = windows_note(comparison, baseline_name, log_name);
        !note.empty()) {
        notes.push_back(note + ",\nwhich changes the sequential sort's time by itself");
    }
    // The too_few_runs note appears when at least one size, or the headline, ended with that
    // verdict.
    if (t.too_few_runs > 0 || h.outcome == verdict::too_few_runs) {
        notes.push_back("too_few_runs: an interval at " + percent_label(comparison.size_confidence) +
                        " needs this many passing runs at the size: " +
                        fewest_runs_for_an_interval());
    }
    return notes;
}

// Each note becomes its own one-line block with the note look; the reserve matches the count
// exactly.
std::vector<block> note_blocks(const std::vector<std::string>& notes) {
    std::vector<block> blocks;
    blocks.reserve(notes.size());
    for (const std::string& note : notes) blocks.push_back(lines_block({note}, look::note));
    return blocks;
}

// Several logs against one baseline: the lines over the tables, the
// baseline named once with its ideal, and the family the intervals, the
// headlines and Holm's p hold together in.
std::vector<std::string> comparisons_preamble(const std::vector<log_comparison>& comparisons,
                                              const std::string& baseline_name,
                                              const std::vector<std::string>& log_names) {
    // The family sizes, confidences, noise band and baseline ideal are read from the first
    // comparison only. comparisons must therefore not be empty.
    const log_comparison& first = comparisons.front();
    std::string logs;
    // Joins the names in reading order: one gives "'a'", two give "'a' and 'b'", and three give
    // "'a', 'b' and 'c'".
    for (std::size_t i = 0; i < log_names.size(); ++i) {
        logs += (i == 0 ? "" : i + 1 == log_names.size() ? " and " : ", ") +
                name_span(log_names[i]);
    }
    // confidence_level is the level both Bonferroni families reach together: the sizes of all
    // logs, and the logs' headlines.
    const std::string all = percent_label(confidence_level);
    std::vector<std::string> lines{
        "Speedup in " + logs + " against the baseline " + name_span(baseline_name),
        "change: of the runs' speedups, " + change_method_text(comparisons) + ",\n  " +
            percent_label(first.size_confidence) + " at a size, so that the " +
            std::to_string(first.family) + " sizes of the " +
            std::to_string(comparisons.size()) + " logs hold together at " + all + " (Bonferroni);\n  all: " +
            percent_label(first.headline_confidence) + " at a log, so that the " +
            std::to_string(first.headline_family) + " hold together at " + all + " (Bonferroni)",
        "verdict: from that interval against the noise band \u00B1" +
            fixed_text(first.noise * 100, 1) + "%",
        "p: two-sided " + p_test_text(comparisons) + ", Holm-adjusted over the " +
            std::to_string(first.family) + " sizes of the " + std::to_string(comparisons.size()) +
            " logs (information)",
        "baseline: " + ideal_statement(first.baseline_ideal)};
    // Only the baseline's misfit note goes here. Each log's misfit note goes under that log's own
    // heading.
    if (std::string note = ideal_misfit_note(first.baseline_ideal, "the baseline");
        !note.empty()) {
        lines.push_back(std::move(note));
    }
    return lines;
}

// Over each log's table: its name, its ideal and where it came from.
std::vector<std::string> compared_log_heading(const std::vector<log_comparison>& comparisons,
                                              const log_comparison& comparison,
                                              const std::string& log_name) {
    // The first line becomes the log's title in comparisons_view, and any lines after it become
    // notes.
    std::vector<std::string> lines{"log " + name_span(log_name) + ": " +
                                   ideal_statement(comparison.log_ideal)};
    if (std::string pairing = pairing_of_one_text(comparisons, comparison); !pairing.empty()) {
        lines.push_back(std::move(pairing));
    }
    if (std::string note = ideal_misfit_note(comparison.log_ideal, "the log"); !note.empty()) {
        lines.push_back(std::move(note));
    }
    return lines;
}

// A log's headline on one line: "'b.txt': -3.1% [-4.0%, -2.2%] lower".
std::string headline_line(const log_comparison& comparison, const std::string& log_name) {
    const size_comparison& h = comparison.headline;
    // Uses the same fields as headline_text, but starts with the log's name instead of "all
    // sizes", so several logs can share one list.
    return name_span(log_name) + ": " + change_text(h.change) + ' ' +
           change_interval_text(h.change_interval) + ' ' + verdict_name(h.outcome) +
           (h.noisy ? noisy_mark : "");
}

}  // namespace

// The headline row's change, interval, verdict and noisy mark on one line. comparison_view puts
// this line at the top of the document.
std::string headline_text(const log_comparison& comparison) {
    const size_comparison& h = comparison.headline;
    return "all sizes: " + change_text(h.change) + ' ' + change_interval_text(h.change_interval) +
           ' ' + verdict_name(h.outcome) + (h.noisy ? noisy_mark : "");
}

document comparison_view(const log_comparison& comparison, const std::string& baseline_name,
                         const std::string& log_name) {
    // Parts are pushed in reading order: headline and preamble, then the table, then the notes.
    document view;
    document_part over;
    // The answer first where a reader of a pull request or a page looks.
    over.blocks.push_back(
        lines_block({headline_text(comparison)}, look::headline, in_markdown | in_html));
    for (const std::string& line : comparison_preamble(comparison, baseline_name, log_name)) {
        over.blocks.push_back(lines_block({line}, look::note));
    }
    view.parts.push_back(std::move(over));
    view.parts.push_back({{comparison_table(comparison)}});
    view.parts.push_back({note_blocks(comparison_notes(comparison, baseline_name, log_name))});
    return view;
}

document comparisons_view(const std::vector<log_comparison>& comparisons,
                          const std::string& baseline_name,
                          const std::vector<std::string>& log_names) {
    // log_names[i] must name comparisons[i], so log_names needs at least as many entries as
    // comparisons.
    std::vector<std::string> headlines;
    for (std::size_t i = 0; i < comparisons.size(); ++i) {
        headlines.push_back(headline_line(comparisons[i], log_names[i]));
    }
    // The lead's confidence text comes from the first comparison only.
    const std::string lead = "all sizes, each log against the baseline (" +
                             headline_level_text(comparisons.front()) + "):";
    document view;
    document_part over;
    // The headline list is flagged for Markdown and HTML here. The same list flagged in_text is
    // added after the last log, so each output shows the headlines exactly once.
    over.blocks.push_back(list_block(lead, headlines, look::headline, in_markdown | in_html));
    for (const std::string& line : comparisons_preamble(comparisons, baseline_name, log_names)) {
        over.blocks.push_back(lines_block({line}, look::note));
    }
    view.parts.push_back(std::move(over));
    // Each log adds three parts in turn: its heading, its table and its notes, all read from that
    // log's comparison.
    for (std::size_t i = 0; i < comparisons.size(); ++i) {
        const std::vector<std::string> heading = compared_log_heading(comparisons, comparisons[i], log_names[i]);
        document_part named;
        named.blocks.push_back(lines_block({heading.front()}, look::title));
        for (std::size_t line = 1; line < heading.size(); ++line) {
            named.blocks.push_back(lines_block({heading[line]}, look::note));
        }
        view.parts.push_back(std::move(named));
        view.parts.push_back({{comparison_table(comparisons[i])}});
        view.parts.push_back(
            {note_blocks(comparison_notes(comparisons[i], baseline_name, log_names[i]))});
    }
    // In the text, the answers close the output, where a terminal leaves them in sight.
    view.parts.push_back({{list_block(lead, headlines, look::headline, in_text)}});
    return view;
}
