#pragma once

#include <iosfwd>

#include <string>
#include <vector>

#include "libsortlog/compare/compare.h"
#include "libsortlog/model/samples.h"
#include "libsortlog/report/views.h"

constexpr const char* csv_header =
    "run,position,size,status,sequential_s,parallel_s,speedup,location";

// One row per entry under csv_header. run and position count from 1, run
// among the runs told apart (told_apart_index); run is empty for the entries
// set apart where runs overlapped, which belong to no run that can be told
// apart. status
// is passed, serial_failure or parallel_failure. A failure leaves the times
// and the speedup empty, a pass leaves the location (the first misplaced
// element) empty. Damaged entries are left out, as from every output.
void write_csv(std::ostream& out, const log_samples& samples);

constexpr const char* side_by_side_csv_header =
    "log,size,runs,failures,median_speedup,median_low,median_high,suspects,noisy,ideal";

// Several logs side by side: one row per log and size, the logs in order (a
// long table: a spreadsheet's pivot or filter takes it as it is, whatever
// the number of logs). The interval is at 95 %, empty where a size has too
// few runs for one; noisy is 1 at a noisy size; ideal is the log's thread
// count, empty where unknown or where it does not fit the log.
void write_side_by_side_csv(std::ostream& out, const std::vector<shown_log>& logs);

constexpr const char* comparison_csv_header =
    "size,baseline_runs,baseline_median_speedup,runs,median_speedup,change,change_low,"
    "change_high,p_value,p_holm,sequential_change,parallel_change,verdict,baseline_failures,"
    "failures,confidence,noisy,baseline_ideal,ideal,sequential_change_low,sequential_change_high,"
    "parallel_change_low,parallel_change_high";

// The comparison as CSV under comparison_csv_header: one row per size, then
// the headline with the size "all". Changes are fractions (-0.25 for a
// quarter lower); a value that does not exist, or is infinite, is left
// empty. confidence is that of the row's interval; noisy is 1 where a log
// has over 10 % suspect entries; the ideals are each log's thread counts,
// empty where unknown or where they do not fit the log. The times' intervals
// come last, at the speedup's confidence, so that the columns before keep
// their places.
void write_comparison_csv(std::ostream& out, const log_comparison& comparison);

// Several logs against one baseline: the comparison's rows with the log's
// name first, under "log," and comparison_csv_header: one row per log and
// size, and each log's headline.
void write_comparisons_csv(std::ostream& out, const std::vector<log_comparison>& comparisons,
                           const std::vector<std::string>& log_names);
