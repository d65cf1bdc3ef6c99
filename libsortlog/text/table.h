#pragma once

#include <array>
#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

#include "libsortlog/model/ideal.h"
#include "libsortlog/model/summary.h"

// The table of one log as every output of it words it: one row per size,
// runs, failures, median times, the median speedup with its confidence
// interval, the speedups' robust spread in percent and the suspect entries.
// The text table, Markdown and HTML print these cells.
constexpr std::size_t table_columns = 9;
using table_row = std::array<std::string, table_columns>;

// Each column's heading on one line: "median sequential s".
table_row table_headings();
// The cells of each size, "-" where there is no value.
std::vector<table_row> table_rows(const log_summary& summary);
// The lines under the table: when any size is noisy, one that says so; a
// warning when many entries are suspect; and whether they are left out.
std::vector<std::string> table_notes(const log_summary& summary);

// The ideal the table counts against and where it came from, then the
// table, its columns as wide as their widest value, one row per size: runs,
// failures, median times, the median speedup with its confidence interval,
// the speedups' robust spread in percent and the suspect entries ("-" for the
// spread of a single run); then its notes: while a measured size has too few
// runs for an interval, how many more it needs; when any size is noisy, one
// line that says so; and a warning when many entries are suspect.
void write_table(std::ostream& out, const log_summary& summary, const ideal_speedup& ideal);
