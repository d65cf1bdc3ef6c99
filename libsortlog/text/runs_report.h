#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

#include "libsortlog/model/summary.h"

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

// The runs as every output lists them: a line with the count of runs, then
// groups of runs, each after its lead line ("highest speedup at size
// 9852435:"; none for the list of every run), then the suspect entries after
// theirs. Run and entry lines are the same in every output too.
struct run_group {
    std::string lead;  // without its colon; empty: none
    std::vector<std::size_t> runs;
};
struct runs_listing {
    std::string count_line;
    std::vector<run_group> groups;
    std::string suspects_lead;  // empty when there is no suspect entry
    std::size_t suspects_shown = 0;
};
// Every run and every suspect entry, or, when every is false and the log is
// longer than runs_listed_in_full, the overview below.
runs_listing list_runs(const log_summary& summary, bool every);

// "18 entries, 0 failures, speedup 1.25 at size 9852435", the run's index
// into log_summary::runs.
std::string run_text(const log_summary& summary, std::size_t index);
// The i-th suspect entry's where ("run 4, size 384427") and why.
std::string suspect_place(const log_summary& summary, std::size_t i);
std::string suspect_reason(const log_summary& summary, std::size_t i);

// After a blank line, the count of runs, then one line per run, numbered
// from 1 in log order: its entries, failures and speedup at the largest size
// it passed; then every suspect entry, with what makes it suspect: "run 4,
// size 384427: sequential time 3.25 × the others' median".
void write_every_run(std::ostream& out, const log_summary& summary);

// write_every_run for a short log; for a longer one, the count of runs, the
// runs with the lowest and the highest speedup at the largest size, the
// first runs with failures and the first suspect entries.
void write_runs_overview(std::ostream& out, const log_summary& summary);
