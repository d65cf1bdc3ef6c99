#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "libsortlog/compare/compare.h"
#include "libsortlog/model/ideal.h"
#include "libsortlog/model/scaling.h"
#include "libsortlog/model/summary.h"
#include "libsortlog/report/document.h"

// The questions sortlog answers, each built once as a document that every
// format lays out: what a log says, several logs side by side, and a
// baseline compared with one log or several.

// A log as the reports show it: its name (shown_name), its summary and its
// own ideal.
struct shown_log {
    std::string name;
    const log_summary& summary;
    ideal_speedup ideal;
};

// ---- one log ---------------------------------------------------------------

// The table of one log as every output words it: one row per size, runs,
// failures, median times, the median speedup with its confidence interval,
// the speedups' robust spread in percent and the suspect entries.
constexpr std::size_t table_columns = 9;
using table_row = std::array<std::string, table_columns>;
// Each column's heading on one line: "median sequential s".
table_row table_headings();
// The cells of each size, "-" where there is no value.
std::vector<table_row> table_rows(const log_summary& summary);
// The lines under the table: while a measured size has too few runs for an
// interval, how many more it needs; when any size is noisy, one line that
// says so; a warning when many entries are suspect; and whether they are
// left out.
std::vector<std::string> table_notes(const log_summary& summary);

// A log of at most this many runs is listed run by run even by default.
constexpr std::size_t runs_listed_in_full = 10;
// Otherwise the default output names this many runs at each end of the
// speedup at the largest size, and the first this many runs with failures:
// with the table it fits one screen however long the log.
constexpr std::size_t runs_named_at_each_end = 3;
constexpr std::size_t failed_runs_named = 5;
constexpr std::size_t suspect_entries_named = 5;

// What the default output shows of a log too long to list run by run, as
// indices into log_summary::runs.
struct runs_overview {
    int largest_size = 0;  // the largest size any run passed; 0 when none
    std::size_t passed_at_largest = 0;
    std::vector<std::size_t> lowest;         // slowest at largest_size first
    std::vector<std::size_t> highest;        // fastest first
    std::vector<std::size_t> with_failures;  // the first ones, in log order
    std::size_t failed_runs = 0;             // all runs with a failure
};
// At most extremes runs each way, and at most failures of the failed runs.
runs_overview overview_of_runs(const log_summary& summary, std::size_t extremes,
                               std::size_t failures);

// "18 entries, 0 failures, speedup 1.25 at size 9852435", the run's index
// into log_summary::runs.
std::string run_text(const log_summary& summary, std::size_t index);

// The runs: a heading with their count, then every run and every suspect
// entry with what makes it suspect ("run 4, size 384427: sequential time
// 3.25 × the others' median"), or, unless every_run is set, for a log
// longer than runs_listed_in_full, the runs with the lowest and the highest
// speedup at the largest size, the first runs with failures and the first
// suspect entries.
document_part runs_part(const log_summary& summary, bool every_run);

// The ideal the table counts against and where it came from, the table, its
// notes, then the runs.
document one_log_view(const shown_log& log, bool every_run);

// ---- several logs side by side -------------------------------------------

// Each log's name with its ideal, then one table with each log's runs and
// median speedup with its interval at each size (a fails column only for a
// log with failed trials), each log's name over its columns; under it, what
// the noisy mark means, and each log's own notes after its name.
document side_by_side_view(const std::vector<shown_log>& logs);

// ---- a baseline and one log or several -----------------------------------

// "all sizes: -3.1% [-4.0%, -2.2%] lower", the answer to 'did the speedup
// change?'.
std::string headline_text(const log_comparison& comparison);

// The headline first (in Markdown and HTML), what is compared and how, the
// table with one row per size and the headline's last, then the notes: what
// the headline is, the count of each verdict, the change the runs find 4
// times in 5, the failed trials, the runs a log would need, each log's share
// of suspect entries, and where needed the noisy mark, a Windows log and
// what too_few_runs needs.
document comparison_view(const log_comparison& comparison, const std::string& baseline_name,
                         const std::string& log_name);

// Every log's headline (first in Markdown and HTML, last in text), the
// baseline named once with its ideal and the family the intervals hold
// together in, then for each log its name and ideal, its table and notes.
document comparisons_view(const std::vector<log_comparison>& comparisons,
                          const std::string& baseline_name,
                          const std::vector<std::string>& log_names);

// ---- how the speedup scales with the CPUs ----------------------------------

// Each log named with its CPU count; a table with one row per size and
// count (runs, the median speedup over std::sort and its interval, the
// relative speedup of the parallel sort against one CPU and its interval,
// the efficiency, Karp-Flatt's fraction); a table of each size's fit of
// Amdahl's serial fraction, its interval and the limit it sets; then how
// the intervals were drawn, and the sizes where Karp-Flatt's fraction rises
// with the CPUs. log_names in the order of result.cpus.
document scaling_view(const scaling_result& result, const std::vector<std::string>& log_names);
