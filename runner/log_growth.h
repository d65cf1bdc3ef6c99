#pragma once

#include <cstddef>
#include <string>

// What a run added to its log, judged from the log's size before it and the
// whole log after: a run passes only when the log grew by whole records.
struct log_growth {
    std::size_t records = 0;  // whole records added
    // Text added that is no whole record (a record cut off midway), by its
    // lines in the log; 0 when there is none.
    long long first_bad_line = 0;
    long long last_bad_line = 0;
    bool shrank = false;  // the log is shorter than before the run
};

// The size of the file at path in bytes; 0 when there is none.
long long file_size(const std::string& path);

// What the log at path gained past its first `size_before` bytes.
log_growth growth_of(const std::string& path, long long size_before);

// Whether the growth is whole records, and at least one.
bool grew_by_whole_records(const log_growth& growth);

// The fault of a growth that is not, as a run's failure names it: "its log
// did not grow", "lines 40-41 of its log are no whole record", ...
std::string growth_fault(const log_growth& growth);
