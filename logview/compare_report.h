#pragma once

#include <iosfwd>
#include <string>

#include "logview/compare.h"

// The comparison as a table, one row per size, then the count of each
// verdict, the headline over all sizes, the smallest change the runs would
// likely detect and each log's share of suspect entries. The names are the
// files' as the user gave them; ideal says which ideal speedup the reader
// should measure against ("2 (this machine's hardware threads)").
void write_comparison_table(std::ostream& out, const log_comparison& comparison,
                            const std::string& baseline_name, const std::string& log_name,
                            const std::string& ideal);

constexpr const char* comparison_csv_header =
    "size,baseline_runs,baseline_median_speedup,runs,median_speedup,change,change_low,"
    "change_high,p_value,p_holm,sequential_change,parallel_change,verdict";

// The comparison as CSV under comparison_csv_header: one row per size, then
// the headline with the size "all". Changes are fractions (-0.25 for a
// quarter lower); a value that does not exist is left empty.
void write_comparison_csv(std::ostream& out, const log_comparison& comparison);
