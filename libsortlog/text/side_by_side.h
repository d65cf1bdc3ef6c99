#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "libsortlog/model/ideal.h"
#include "libsortlog/model/summary.h"

// Several logs side by side (sortlog A B C): each log's runs and median
// speedup with its interval at each size, one group of columns per log.
struct side_by_side_log {
    std::string name;  // as the outputs show it (shown_name)
    const log_summary& summary;
    ideal_speedup ideal;
};

// What the text table and Markdown show, computed once here: over the table,
// each log's name with its ideal and where it came from; the table's group
// titles (each log's name over its columns; the size column has none), its
// headers, which columns hold numbers, one row per size; under it, what the
// noisy mark means, and each log's own notes (table_notes) after its name.
struct side_by_side_cells {
    std::vector<std::string> ideals;
    std::vector<std::string> groups;   // one per column: the log's name, or ""
    std::vector<std::string> headers;  // "size", "runs", "fails", "median", "95% interval"
    std::vector<bool> right;
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> notes;
};
side_by_side_cells side_by_side_table(const std::vector<side_by_side_log>& logs);

// The table as text: the ideals, each log's name centred over its columns,
// the rows, then the notes. A fails column only for a log with failed trials.
void write_side_by_side_table(std::ostream& out, const std::vector<side_by_side_log>& logs);

constexpr const char* side_by_side_csv_header =
    "log,size,runs,failures,median_speedup,median_low,median_high,suspects,noisy,ideal";

// One row per log and size, the logs in order (a long table: a spreadsheet's
// pivot or filter takes it as it is, whatever the number of logs). The
// interval is at 95 %, empty where a size has too few runs for one; noisy
// is 1 at a noisy size; ideal is the log's thread count, empty where unknown
// or where it does not fit the log.
void write_side_by_side_csv(std::ostream& out, const std::vector<side_by_side_log>& logs);

// The table as Markdown: a title, each log's ideal, one table whose
// headings carry each log's name, and the notes.
void write_side_by_side_markdown(std::ostream& out, const std::vector<side_by_side_log>& logs);
