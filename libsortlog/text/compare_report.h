#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "libsortlog/compare/compare.h"
#include "libsortlog/report/phrases.h"

// What every form of the comparison (text, Markdown, HTML) shows, computed
// once here and laid out by each.

// The lines over the table: what is compared, what the change, the verdict
// and p are, and each log's ideal (and where it does not fit the log).
std::vector<std::string> comparison_preamble(const log_comparison& comparison,
                                             const std::string& baseline_name,
                                             const std::string& log_name);

// The table's cells: its headers (short, under the text's group titles, and
// whole, for a table without them), which columns hold numbers, and one
// row per size, then the headline's ("all").
struct comparison_cells {
    std::vector<std::string> headers;
    std::vector<std::string> titles;
    std::vector<bool> right;
    std::vector<std::vector<std::string>> rows;
};
comparison_cells comparison_table(const log_comparison& comparison);

// The lines under it: what the headline is, the count of each verdict, the
// change the runs find 4 times in 5, the failed trials, the runs a log would
// need, each log's share of suspect entries, and where needed, the noisy
// mark, a Windows log and what too_few_runs needs.
std::vector<std::string> comparison_notes(const log_comparison& comparison,
                                          const std::string& baseline_name,
                                          const std::string& log_name);

// The comparison as a table, one row per size, then the count of each
// verdict, the headline over all sizes, the smallest change the runs would
// likely detect, each log's failed trials, ideal and share of suspect
// entries. The names are the files' as the user gave them. Every column is
// as wide as its widest value.
void write_comparison_table(std::ostream& out, const log_comparison& comparison,
                            const std::string& baseline_name, const std::string& log_name);

// The table's group titles, headers and rows alone, without the lines above
// and under it.
void write_comparison_grid(std::ostream& out, const log_comparison& comparison);

constexpr const char* comparison_csv_header =
    "size,baseline_runs,baseline_median_speedup,runs,median_speedup,change,change_low,"
    "change_high,p_value,p_holm,sequential_change,parallel_change,verdict,baseline_failures,"
    "failures,confidence,noisy,baseline_ideal,ideal";

// The comparison as CSV under comparison_csv_header: one row per size, then
// the headline with the size "all". Changes are fractions (-0.25 for a
// quarter lower); a value that does not exist, or is infinite, is left
// empty. confidence is that of the row's interval; noisy is 1 where a log
// has over 10 % suspect entries; the ideals are each log's thread counts,
// empty where unknown or where they do not fit the log.
void write_comparison_csv(std::ostream& out, const log_comparison& comparison);

// Several logs against one baseline (compare_with_baseline), each comparison
// in the order of log_names.

// The lines over the tables: what is compared, the baseline named once with
// its ideal, and the family the intervals, the headlines and Holm's p hold
// together in.
std::vector<std::string> comparisons_preamble(const std::vector<log_comparison>& comparisons,
                                              const std::string& baseline_name,
                                              const std::vector<std::string>& log_names);
// Over each log's table: its name, its ideal and where it came from.
std::vector<std::string> compared_log_heading(const log_comparison& comparison,
                                              const std::string& log_name);
// A log's headline on one line: "'b.txt': -3.1% [-4.0%, -2.2%] lower".
std::string headline_line(const log_comparison& comparison, const std::string& log_name);

// The preamble, then for each log its heading, table and notes, then every
// log's headline.
void write_comparisons_table(std::ostream& out, const std::vector<log_comparison>& comparisons,
                             const std::string& baseline_name,
                             const std::vector<std::string>& log_names);

// comparison_csv's rows with the log's name first, under "log," and its
// header: one row per log and size, and each log's headline.
void write_comparisons_csv(std::ostream& out, const std::vector<log_comparison>& comparisons,
                           const std::vector<std::string>& log_names);
