#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "runner/machine.h"
#include "runner/process.h"
#include "runner/run_record.h"

// A run measured from its start to its end (the clocks, how busy its CPUs
// were, the load), and its record appended to runs.jsonl beside its log.

// The readings taken as a run starts.
struct run_meter {
    std::chrono::system_clock::time_point start;
    std::chrono::steady_clock::time_point started;
    std::vector<unsigned> cpus;
    std::optional<double> busy_seconds;
    std::optional<double> load;
};

// cpus: the affinity mask the run is given; empty for sortrun's own, which
// it inherits.
run_meter start_meter(const std::vector<unsigned>& cpus = {});

// The record of the run started at `meter`, which ended as `outcome` has
// it, having added `records` whole records to its log.
run_record finish_meter(const run_meter& meter, const process_outcome& outcome,
                        std::size_t records, int round, const std::string& program,
                        const machine_facts& machine);

// Appends the record to the file at path with one write, so that a reader
// sees it whole or, the write cut short, a last line to skip. A file whose
// last line was cut short gets a newline first, so that it spoils no more
// than its own line. "" when written, else why not.
std::string append_run_record(const std::string& path, const run_record& record);
