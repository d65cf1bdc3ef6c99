#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "libsortlog/input/run_records.h"
#include "libsortlog/model/ideal.h"
#include "libsortlog/model/samples.h"

// What runs.jsonl beside a log (sortrun's record of each run) says of the
// log's runs: the CPUs they were given, which makes the ideal, and which of
// them shared their CPUs with other processes, whose entries are suspect.
//
// The records are matched to the runs in order: the Nth record of a run that
// added records to the log is the Nth run placed in it. Where the counts
// differ (runs made without sortrun, a record lost, a run the placement
// split in two) or runs overlapped, no record can be trusted to be its run's,
// and none is used.

// A run during which other processes used this many CPUs or more, on
// average, is contended. An idle machine's background reads a few
// hundredths and the readings' ticks of 10 ms add about as much over a run
// of seconds, while one process kept busy reads about 1: half a CPU lies
// well clear of both, and is already a quarter of a 2-CPU machine, enough
// to slow a parallel sort that wants every CPU of its mask.
constexpr double contended_others_cpu = 0.5;

struct run_conditions {
    // Each run, in log order: contended. Empty when no record is used.
    std::vector<bool> contended;
    // The CPU count every run's mask had, when all agree; else 0.
    unsigned cpus = 0;
    // The sortrun session that made every run, and each run's round in it,
    // in log order: only when every record names the same session and a
    // round, and no round twice. Else "" and empty.
    std::string session;
    std::vector<unsigned> rounds;
    // The machine the matched records tell.
    recorded_machine machine;
    // What the log's notes say of the records: lines skipped, records not
    // used and why, runs contended.
    std::vector<std::string> notes;
};

// The runs.jsonl beside the log at log_path; "" for standard input ("-").
std::string run_records_path(const std::string& log_path);

// The records matched to the samples' runs.
run_conditions match_run_records(const run_records_reading& reading, const log_samples& samples);

// Reads the runs.jsonl beside the log, when there is one as a regular file,
// matches it to the samples' runs, and applies it: contended runs' entries
// are judged suspect, and an ideal the user did not give becomes the CPUs
// the runs were given.
void apply_run_records(const std::string& log_path, log_samples& samples, ideal_speedup& ideal);
