#pragma once

#include <ctime>
#include <iosfwd>
#include <string>

#include "libsortlog/model/samples.h"

// The log as Google Benchmark's JSON (json_schema_version 1), for the tools
// that read benchmark results in that form: compare.py, CI trackers.
//
// For every size and passing entry, one repetition of std_sort/SIZE with the
// sequential time and one of tbb_parallel_sort/SIZE with the parallel time,
// in microseconds (the log's resolution), and the run's speedup as a counter
// of the tbb one; then, for a size with two or more, the aggregates mean,
// median, stddev and cv of each, as Google Benchmark adds them to
// repetitions. Failed trials are no timings and stay out: compare.py 1.7.1
// would read Google Benchmark's error_occurred entries as timings. Damaged
// entries stay out, as from every output.

struct json_context {
    std::string date;                // the export's, ISO 8601 with the offset from UTC
    std::string executable;          // what ran: here, the log's name
    unsigned num_cpus = 0;           // the ideal thread count; 0 (unknown) leaves it out
    // The machine as the runs' records tell it (runs.jsonl): its name, its
    // processor, its CPUs (num_cpus, in place of the ideal's count) and its
    // load (load_avg, the median 1-minute load as the runs started). What
    // they do not tell is left out; so is mhz_per_cpu, which they never do.
    recorded_machine machine;
    std::string library_build_type;  // "release" or "debug"
    std::string sortlog_version;     // the version of sortlog that wrote the export
};

void write_json(std::ostream& out, const log_samples& samples, const json_context& context);

// This moment in local time as Google Benchmark writes its date:
// 2026-01-31T12:34:56+01:00.
std::string json_date_now();

// The date of json_date_now from the same moment as local time and as UTC:
// the offset is their difference.
std::string iso_8601_date(const std::tm& local, const std::tm& utc);

// How this build was made, as library_build_type says it.
std::string json_build_type();
