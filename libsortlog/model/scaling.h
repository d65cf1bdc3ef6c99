#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "libsortlog/model/samples.h"
#include "libsortlog/model/summary.h"
#include "libsortlog/stats/intervals.h"

// How the speedup scales with the CPUs: logs of one program, each made at
// one CPU count (sortrun --cpus), read together, in figures only.

// One log at its CPU count.
struct scaling_log {
    unsigned cpus = 0;
    const log_samples& samples;
    const log_summary& summary;
};

// One size at one count.
struct count_scaling {
    unsigned cpus = 0;
    std::size_t runs = 0;  // passing entries at the size
    // The log's own median speedup over std::sort and its interval, as its
    // table has them.
    double median_speedup = 0.0;
    std::optional<interval> speedup_interval;
    // T_par(1) / T_par(p) of the median parallel times, with its bootstrap
    // interval; relative over p; Karp-Flatt's fraction (NaN at 1 CPU).
    double relative = 0.0;
    std::optional<interval> relative_interval;
    double efficiency = 0.0;
    double karp_flatt = 0.0;
};

struct size_scaling {
    int size = 0;
    std::vector<count_scaling> counts;  // as scaling_result::cpus
    // Amdahl's serial fraction fitted to the relative speedups, its
    // bootstrap interval, and the speedup it allows at any count, 1/f (NaN
    // where f is not above 0).
    double serial_fraction = 0.0;
    std::optional<interval> fraction_interval;
    double limit = 0.0;
    // Karp-Flatt's fraction rises at every step over three counts or more
    // above 1: the overhead grows with the CPUs, which Amdahl's law leaves out.
    bool karp_flatt_rises = false;
};

struct scaling_result {
    std::vector<unsigned> cpus;     // ascending, from 1
    // What each log's run records say of its runs (contended runs, records
    // not used), as cpus.
    std::vector<std::vector<std::string>> run_records_notes;
    std::vector<size_scaling> sizes;  // one per size of the series
    unsigned resamples = 0;
    std::uint64_t seed = 0;
};

// The logs, in ascending order of their counts, the first at 1 CPU, no
// count twice (the caller refuses what is not so).
scaling_result scaling_of_logs(const std::vector<scaling_log>& logs);
