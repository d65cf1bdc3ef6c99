#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

#include "libsortlog/input/log_records.h"

// What makes a passing entry suspect (suspects.h, which judges it): its times against the
// other runs' at its size, and its speedup against the ideal.
struct suspicion {
    // Its time over the median of the other runs' same time at its size; NaN
    // where the size has too few passing runs to tell.
    double sequential_ratio = std::numeric_limits<double>::quiet_NaN();
    double parallel_ratio = std::numeric_limits<double>::quiet_NaN();
    bool above_ideal = false;
    // Its run shared its CPUs with other processes (run_conditions.h).
    bool contended = false;
};

// An entry where the runs placed it: its identity (run, position, line) and
// its values.
// A large log holds hundreds of thousands, so its numbers are no wider than
// they need to be: four thousand million runs would take a log of hundreds
// of gigabytes.
struct log_entry {
    std::uint32_t run = 0;       // index of its run, in log order
    std::uint32_t position = 0;  // index into the series
    log_record record;           // its line, kind, times and speedup or location
    suspicion suspect;           // for a passing entry; see is_suspect()
};
