#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

#include "libsortlog/input/log_records.h"

// What makes a passing entry suspect (suspects.h, which judges it): its times
// against the other runs' at its size, its speedup against the ideal, its
// run's conditions. Flags only: the ratios behind the first two are kept
// apart, for the few entries they make suspect (time_ratios).
struct suspicion {
    // Its sequential or parallel time is too slow against the other runs'.
    bool slow_sequential : 1;
    bool slow_parallel : 1;
    bool above_ideal : 1;
    // Its run shared its CPUs with other processes (run_conditions.h).
    bool contended : 1;
};

// An entry's times over the median of the other runs' same time at its size;
// NaN where the size has too few passing runs to tell.
struct time_ratios {
    double sequential = std::numeric_limits<double>::quiet_NaN();
    double parallel = std::numeric_limits<double>::quiet_NaN();
};

// An entry where the runs placed it: its identity (run, position, line) and
// its values. A large log holds hundreds of thousands, so it holds only what
// a passing entry needs, no wider than it needs to be: four thousand million
// runs would take a log of hundreds of gigabytes, and the series has a few
// dozen sizes. A failure's location is kept beside the failures
// (size_samples), its size is its position's.
struct log_entry {
    long long line = 0;  // 1-based line of the record's "Size" or "Error" text
    // A passing entry's values; 0 for a failure.
    double sequential_seconds = 0.0;
    double parallel_seconds = 0.0;
    double speedup = 0.0;
    std::uint32_t run = 0;       // index of its run, in log order
    std::uint16_t position = 0;  // index into the series
    record_kind kind = record_kind::passed;
    suspicion suspect{};  // for a passing entry; see is_suspect()
};

// The ratios of a passing entry that its times made suspect, by its run.
struct slow_times {
    std::uint32_t run = 0;
    time_ratios ratios;
};

// What reading a large log costs in memory is mostly its entries.
static_assert(sizeof(log_entry) <= 40, "a log_entry grew past what a large log can afford");
