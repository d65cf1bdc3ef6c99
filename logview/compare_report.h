#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "logview/compare.h"

// The comparison as a table, one row per size, with a closing line: how many
// sizes changed which way and the geometric mean of the change. The names
// are the files' as the user gave them; ideal says which ideal speedup the
// reader should measure against ("2 (this machine's hardware threads)").
void write_comparison_table(std::ostream& out, const std::vector<size_comparison>& comparisons,
                            const std::string& baseline_name, const std::string& log_name,
                            const std::string& ideal);

constexpr const char* comparison_csv_header =
    "size,baseline_runs,baseline_median_speedup,runs,median_speedup,change,p_value,verdict";

// The comparison as CSV under comparison_csv_header. change is a fraction
// (-0.25 for a quarter lower); a value that does not exist is left empty.
void write_comparison_csv(std::ostream& out, const std::vector<size_comparison>& comparisons);
