#pragma once

#include <string>

#include "libsortlog/model/summary.h"

// How close a log's medians are to sure, for --until: the widest of its
// sizes' median intervals, as the larger distance of an end from the median
// over the median.
struct steadiness {
    // Infinite while a size with samples has no interval yet, and when no
    // size has a sample (widest_size 0): such a log is never steady.
    double widest = 0.0;
    int widest_size = 0;
};

steadiness steadiness_of(const log_summary& summary);

// Whether every size's interval lies within +-fraction of its median.
bool steady_within(const steadiness& s, double fraction);

// The log at path, read and summarised as sortlog reads it (what it skips
// goes unsaid here: sortlog names it at the end).
log_summary summary_of_log(const std::string& path);
