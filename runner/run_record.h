#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "runner/machine.h"

// One run's record in runs.jsonl beside its log: when it ran, on what, how
// busy the machine was, how it ended and what it added to the log. One JSON
// object a line, so that a reader skips a line cut short and reads on.

// The name of the file beside each log.
constexpr const char* run_records_file_name = "runs.jsonl";

struct run_record {
    // The sortrun invocation that made the run, the same in every record it
    // writes (session_name): runs of one session and one round were made
    // side by side, which lets a comparison pair them.
    std::string session;
    int round = 0;  // from 1
    std::chrono::system_clock::time_point start;
    std::chrono::system_clock::time_point end;
    double wall_seconds = 0.0;
    std::optional<double> cpu_seconds;  // the program's user and system time
    std::vector<unsigned> cpus;         // its affinity mask
    std::optional<double> others_cpu;   // other processes' average use, in CPUs
    std::optional<double> load_before;
    std::optional<double> load_after;
    // How it ended: its exit status, or else (a signal, not started) the
    // ending in words.
    std::optional<long long> exit_status;
    std::string ending;
    std::size_t records = 0;  // whole records it added to the log
    std::string program;
    machine_facts machine;
};

// The record as one line of JSON, its newline included. A field the record
// does not know (an empty optional, a number that is no finite value, an
// empty text of the machine) is left out rather than written as a guess.
std::string format_run_record(const run_record& record);

// A moment as UTC ISO 8601 with milliseconds: "2026-12-13T19:30:01.123Z".
std::string utc_timestamp(std::chrono::system_clock::time_point time);

// A session's name: the moment sortrun started, in UTC, and its process id,
// "2026-12-13T19:30:01.123Z/4711".
std::string session_name(std::chrono::system_clock::time_point start, long long process_id);

// Other processes' average CPU use during a run, in CPUs: the busy time of
// its CPUs over the run less the run's own, over its wall time, at least 0.
// Nothing when the wall time is not positive.
std::optional<double> others_cpu_of(double busy_seconds, double own_cpu_seconds,
                                    double wall_seconds);
