#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "libsortlog/input/log_records.h"

// The log is runs of the size series laid end to end, and a run may stop
// early. Placing entries:
// - a passing record's size fixes its position in the series;
// - a failure record, which carries no size, takes the position after the
//   entry before it;
// - a new run starts when an entry's position is not after the previous
//   entry's, or when a failure would fall past the last size.
// Two consequences: a run that stopped early followed by a run that starts
// with failures looks like one run until the next passing record; and a
// position can be skipped where damaged text stood.
//
// Runs that overlapped (two programs appending to one log at once) break the
// series: a size comes twice in a row, or a run seems to start past the
// first size with fewer failures before it than sizes it passed over. (The
// first size twice is also a run stopped after it and the next run.) The
// overlap began at most as far back as the runs just before that which
// stopped early, since a run that reached the last size was done before the
// next began. From there on runs cannot be told apart: each record is still
// placed by the rules, so per size the entries are right, but which entries
// make one run is not known.
//
// Runs are told apart again from a clean run: one that starts at the first
// size right after an entry at the last size (the overlapping runs done, or
// a whole run among them) and passes through every size of the series in
// order, each entry at the next position, with no text skipped and no size
// outside the series among them. Only such a whole run shows that no other
// program wrote in the meantime; a run after the overlap that stops early
// could be the first of another overlap, so it stays set apart, and so does
// a clean run still going at the end of the log. The lines in between are
// set apart: their entries count per size only. Runs can overlap again
// later; each stretch is set apart alone.

struct run_entry {
    std::size_t position = 0;  // index into the series
    int size = 0;
    log_record record;
};

struct log_run {
    std::vector<run_entry> entries;  // positions strictly increasing
};

// A stretch of lines where runs overlapped, set apart: from the first line
// of the run where the series broke to the line before the clean run after
// it, or to the end of the log.
struct run_overlap {
    long long line = 0;           // its first line
    std::size_t runs_before = 0;  // runs placed before it, the index of its first
    // How many runs are told apart before it, in this stretch and the ones
    // before set apart.
    std::size_t told_apart_before = 0;
    // Its last line; 0 when it goes on to the end of the log.
    long long last_line = 0;
    // Where it ends: the index of the clean run told apart again.
    std::size_t resumed_run = 0;
};

// Where a run (its index in log order) stands among the runs told apart,
// from 0 in log order; none for a run set apart. overlaps as placed_log has
// them.
std::optional<std::size_t> told_apart_index(const std::vector<run_overlap>& overlaps,
                                            std::size_t run);

// How many of the log's run_count runs are told apart.
std::size_t runs_told_apart(const std::vector<run_overlap>& overlaps, std::size_t run_count);

struct placed_log {
    std::vector<log_run> runs;
    // Passing records whose size is not one of the series.
    std::vector<log_record> unplaced;
    // The stretches set apart where runs overlapped, in log order; none when
    // no runs did.
    std::vector<run_overlap> overlaps;
};

// Where place_in_runs puts one record.
struct placement {
    bool placed = false;  // false: a passing record whose size is not one of the series
    std::size_t run = 0;  // index of its run, in log order
    std::size_t position = 0;
};

// Places records one at a time as they are read, keeping no more than the
// entry before.
class run_placer {
public:
    // sizes is the series, ascending; it must outlive the placer.
    explicit run_placer(const std::vector<int>& sizes) : sizes_(sizes) {}

    placement place(const log_record& record);
    // Text that is no record came before the next record: records may have
    // been lost there, so a run that seems to start past the first size is
    // taken for one whose first records were lost, not for an overlap, and a
    // run after it does not end one.
    void text_skipped() { text_skipped_ = true; }
    std::size_t run_count() const { return run_count_; }
    const std::vector<run_overlap>& overlaps() const { return overlaps_; }

private:
    const std::vector<int>& sizes_;
    std::size_t run_count_ = 0;
    std::size_t previous_position_ = 0;  // of the last entry placed, when run_count_ > 0
    std::size_t failures_in_a_row_ = 0;  // since the last passing record
    bool text_skipped_ = false;          // since the last record
    // Where the overlap would begin: the first of the runs that stopped
    // early just before the last run, else the last run.
    run_overlap stopped_early_from_;
    std::vector<run_overlap> overlaps_;
    // The run that may end the last stretch set apart, while it goes on
    // clean: its first line and its index; line 0 when there is none.
    long long clean_from_line_ = 0;
    std::size_t clean_run_ = 0;

    void overlap_begins();
    void follow_overlap(const log_record& record, const placement& where, bool in_order,
                        bool after_skipped_text);
};

// sizes is the series, ascending.
placed_log place_in_runs(const std::vector<log_record>& records, const std::vector<int>& sizes);
