#pragma once

#include <iosfwd>

#include "libsortlog/model/ideal.h"
#include "libsortlog/model/summary.h"

// The ideal the table counts against and where it came from, then the
// table, one row per size: runs, failures, median times, the median speedup
// with its confidence interval, the speedups' robust spread in percent and
// the suspect entries ("-" for the spread of a single run); then, while a
// measured size has too few runs for an interval, how many more it needs;
// when any size is noisy, one line that says so; and a warning when many
// entries are suspect.
void write_table(std::ostream& out, const log_summary& summary, const ideal_speedup& ideal);
