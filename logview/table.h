#pragma once

#include <iosfwd>

#include "logview/ideal.h"
#include "logview/statistics.h"

// The ideal the table counts against and where it came from, then the
// table, one row per size: runs, failures, median times, the speedup's
// min / median / max, its coefficient of variation in percent and the entries
// above the ideal; then, when any size is noisy, one line that says so.
void write_table(std::ostream& out, const log_summary& summary, const ideal_speedup& ideal);
