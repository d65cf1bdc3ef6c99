#pragma once

#include <cstddef>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The records of runs.jsonl, which sortrun writes beside each log, one JSON
// object a line, a run each: what sortlog uses of them. A line that is no
// such record (cut short by a failed write, damaged, edited) is skipped and
// counted, and the lines after it read on.

struct run_conditions_record {
    long long line = 0;        // its line in the file, from 1
    std::size_t records = 0;   // the records the run added to its log
    std::vector<unsigned> cpus;  // the CPUs of its affinity mask; empty: not told
    // Other processes' average use of the CPUs during the run, in CPUs.
    std::optional<double> others_cpu;
    // The sortrun invocation and its round that made the run; runs of one
    // session and round ran side by side. Empty and 0 when not told.
    std::string session;
    unsigned round = 0;
    // The machine and its 1-minute load average as the run started; empty,
    // 0 and none when not told.
    std::string host;
    std::string cpu_model;
    unsigned logical_cpus = 0;
    std::optional<double> load_before;
};

// The machine a log's runs ran on, as their records tell it, for the
// exports that name it: each fact only where every record tells the same.
struct recorded_machine {
    std::string host;
    std::string cpu_model;
    unsigned logical_cpus = 0;
    // The median of the runs' load averages as they started; none where no
    // record tells one.
    std::optional<double> load_average;
};

struct run_records_reading {
    std::vector<run_conditions_record> records;  // in file order
    std::vector<long long> skipped_lines;         // lines that are no run record
};

// One line, without its line end: the record, or nothing when the line is
// no JSON object, or its "records" is no count, its "cpus" no array of CPU
// numbers or its "others_cpu" no number at least 0. A "round" or
// "logical_cpus" that is no count from 1, a "session", "host" or
// "cpu_model" that is no string, or a "load_before" that is no number at
// least 0 is taken as not told. Fields it does not use
// are checked only for being JSON.
std::optional<run_conditions_record> parse_run_record(std::string_view line);

// Every line of the stream; blank lines are neither records nor skipped.
run_records_reading read_run_records(std::istream& in);
