#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "libsortlog/compare/compare.h"
#include "libsortlog/model/ideal.h"

// A change as the comparison shows it: "-23.1%", "+0.4%"; "-" for NaN.
std::string change_text(double change);
// Its interval: "[-27.3%, -19.7%]"; "-" for none.
std::string change_interval_text(const std::optional<interval>& range);

// "<0.0001", "0.0536"; "-" for NaN.
std::string p_text(double p);

// The lines over the comparison's table: what is compared, what the change
// and p are, the noise band and the ideal.
std::vector<std::string> comparison_preamble(const log_comparison& comparison,
                                             const std::string& baseline_name,
                                             const std::string& log_name,
                                             const ideal_speedup& ideal);
// The paragraphs under it: what the headline is, the count of each verdict,
// the smallest change the runs would likely detect, each log's share of
// suspect entries and, where needed, what too_few_runs needs.
std::vector<std::string> comparison_notes(const log_comparison& comparison);

// The comparison as a table, one row per size, then the count of each
// verdict, the headline over all sizes, the smallest change the runs would
// likely detect and each log's share of suspect entries. The names are the
// files' as the user gave them; the ideal is stated as the table of one log
// states it.
void write_comparison_table(std::ostream& out, const log_comparison& comparison,
                            const std::string& baseline_name, const std::string& log_name,
                            const ideal_speedup& ideal);

constexpr const char* comparison_csv_header =
    "size,baseline_runs,baseline_median_speedup,runs,median_speedup,change,change_low,"
    "change_high,p_value,p_holm,sequential_change,parallel_change,verdict";

// The comparison as CSV under comparison_csv_header: one row per size, then
// the headline with the size "all". Changes are fractions (-0.25 for a
// quarter lower); a value that does not exist is left empty.
void write_comparison_csv(std::ostream& out, const log_comparison& comparison);
