#pragma once

#include <cstddef>
#include <string>

// What a run added to its log, judged from the log as it was before the run
// and the whole log after: a run passes only when the log grew by the whole
// records of one whole run, and the text before it stayed as it was.

// The log before a run: its size, and a digest of its text, so that a
// change of the text before the run's records shows.
struct log_mark {
    long long size = 0;
    std::size_t digest = 0;
};

struct log_growth {
    std::size_t records = 0;  // whole records added
    // Text added that is no whole record (a record cut off midway), by its
    // lines in the log; 0 when there is none.
    long long first_bad_line = 0;
    long long last_bad_line = 0;
    bool shrank = false;          // the log is shorter than before the run
    bool changed_before = false;  // the text before the run's start is not what it was
    // The records added are one run's: the series' sizes in order, each
    // record of a size either its passing record or a failure, and all 18
    // of them or ending in a failure.
    bool one_run = false;
    // When they are not: the first record (from 1) out of the series'
    // order, 0 when every record is in order and the run is only short or long.
    std::size_t first_out_of_order = 0;
};

// The size of the file at path in bytes; 0 when there is none.
long long file_size(const std::string& path);

// The log at path as it is now; an empty mark when there is none.
log_mark mark_of(const std::string& path);

// What the log at path gained since `before`.
log_growth growth_of(const std::string& path, const log_mark& before);

// Whether the growth is the whole records of one whole run, after the text
// as it was.
bool grew_by_one_run(const log_growth& growth);

// The fault of a growth that is not, as a run's failure names it: "its log
// did not grow", "lines 40-41 of its log are no whole record", ...
std::string growth_fault(const log_growth& growth);
