#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "libsortlog/input/run_placement.h"
#include "libsortlog/input/run_records.h"
#include "libsortlog/model/entry.h"

// The entries of the log as every output counts them, gathered once from the
// placed runs: per size of the series, the samples (passing entries that are
// measurements), the failures and the damaged entries. Which entries count is
// decided here and nowhere else, so the table, the runs, the CSV, the JSON,
// the comparison and both charts cannot disagree about them.
//
// A damaged entry is a passing record whose values are no measurement: a
// time or a speedup that is NaN, infinite or negative, or past the largest
// plausible value below. Only a damaged or hand-edited log holds one. It is
// left out of every output alike, and named on standard error; it still
// holds its run's position, so run boundaries are the same with it or
// without it.

// A sort of these sizes takes seconds; past this (about 32 years) a time is
// damage. It also keeps every time finite in microseconds, as the JSON has it.
constexpr double largest_plausible_seconds = 1e9;
// No machine's thread count comes near this; drawing such a value would also
// squash every real line flat against a chart's axis.
constexpr double largest_plausible_speedup = 1e9;

struct size_samples {
    int size = 0;
    std::vector<log_entry> passing;   // the samples, in log order
    std::vector<log_entry> failures;  // the runs that failed here, in log order
    std::vector<int> failure_locations;  // each failure's, in the same order
    std::vector<log_entry> damaged;   // in log order
    // Suspect entries that sample_rules::exclude_suspect left out, in log order.
    std::vector<log_entry> set_aside;
    // The ratios of the entries (passing or set aside) whose times made them
    // suspect, by run: a few, where every entry would hold two numbers.
    std::vector<slow_times> slow;
};

// How the samples are judged.
struct sample_rules {
    // The best speedup the hardware allows (its thread count); 0 when unknown,
    // and then no speedup is above it.
    unsigned ideal_threads = 0;
    // Suspect entries leave the samples for set_aside (--exclude-suspect).
    bool exclude_suspect = false;
};

struct log_samples {
    std::vector<size_samples> sizes;  // one per size of the series, in order
    // Every run of the log, also one whose every entry is damaged.
    std::size_t run_count = 0;
    // Where runs overlapped (run_placement.h), in log order; none when no
    // runs did. The entries of the runs set apart there are right per size,
    // but which of them make one run is not known: see runs_told_apart.
    std::vector<run_overlap> overlaps;
    sample_rules rules;
    // Each run, in log order: it shared its CPUs with other processes, as
    // runs.jsonl beside the log says, and its entries are suspect
    // (run_conditions.h); empty when unknown.
    std::vector<bool> contended_runs;
    // What the log's notes say of runs.jsonl beside it.
    std::vector<std::string> run_records_notes;
    // The sortrun session that made every run and each run's round in it,
    // in log order (run_conditions.h); "" and empty when not known.
    std::string session;
    std::vector<unsigned> run_rounds;
    // The machine the runs ran on, as runs.jsonl beside the log tells it.
    recorded_machine machine;
};

// How many runs can be told apart: those outside the stretches set apart
// where runs overlapped (told_apart_index numbers each). Figures per run
// (the runs list, a run's mean, a count of runs) hold for these alone.
std::size_t runs_told_apart(const log_samples& samples);

// What makes a passing record's values no measurement, as its note names it
// ("speedup inf", "sequential time -0.5, parallel time nan"); empty for a
// measurement. Failure records carry no values and are never damaged.
std::string damage_of(const log_record& record);
std::string damage_of(const log_entry& entry);

// sizes is the series the runs were placed in. The entries are not judged
// yet: judge_samples (suspects.h) does that, and gather_judged_samples does
// both.
log_samples gather_samples(const std::vector<log_run>& runs, const std::vector<int>& sizes,
                           const sample_rules& rules = {});

// A log's samples before any entry: one size_samples per size of the series.
log_samples empty_samples(const std::vector<int>& sizes, const sample_rules& rules = {});

// Room in each size for as many entries as a log of this many bytes could
// hold there, so that reading a large log never grows them record by record,
// whether its runs are whole or stop early: a record holds at least its text
// with the shortest numbers the reader takes.
void reserve_for_log_bytes(log_samples& samples, std::uintmax_t bytes);

// Adds the record, placed in the run at the position of the series, to the
// samples: gather_samples does this for every entry of the runs.
void add_entry(log_samples& samples, std::size_t run, std::size_t position,
               const log_record& record);

// The location a failure entry of the samples was reported at; 0 for an
// entry that is no failure of theirs.
int location_of(const log_samples& samples, const log_entry& entry);

// The entries each run keeps, passing and failed, in log order: the runs as
// the outputs show them. One list per run, empty for a run of damaged or
// set-aside entries only.
std::vector<std::vector<log_entry>> entries_by_run(const log_samples& samples);

// Lets go of every entry, keeping what the samples say of the runs (their
// count, overlaps, conditions and machine): for when only what was made of
// the entries is needed from here on.
void release_entries(log_samples& samples);

// Every damaged entry, in file order.
std::vector<log_entry> damaged_entries(const log_samples& samples);

// Puts entries of one log in the order of its lines.
void sort_in_file_order(std::vector<log_entry>& entries);
