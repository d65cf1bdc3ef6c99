/*
 * Places log records into runs of the size series one record at a time and numbers the runs that
 * can still be told apart. place fixes each record's run and position. A break in the series makes
 * overlap_begins open a stretch set apart, and follow_overlap closes it once a clean run has
 * passed through every size. place_in_runs feeds a whole vector through a run_placer, and
 * told_apart_index and runs_told_apart read the overlaps it leaves, ordered by runs_before.
 */
#include "libsortlog/input/run_placement.h"

#include <algorithm>

// upper_bound needs overlaps sorted by runs_before. Example: a stretch with runs_before 3,
// told_apart_before 3 and resumed_run 7 gives none for runs 3 to 6, and 3 + (9 - 7) = 5 for run 9.
std::optional<std::size_t> told_apart_index(const std::vector<run_overlap>& overlaps,
                                            std::size_t run) {
    // The last stretch that starts at or before the run.
    const auto after =
        std::upper_bound(overlaps.begin(), overlaps.end(), run,
                         [](std::size_t r, const run_overlap& o) { return r < o.runs_before; });
    if (after == overlaps.begin()) return run;
    const run_overlap& o = *(after - 1);
    if (o.last_line == 0 || run < o.resumed_run) return std::nullopt;
    return o.told_apart_before + (run - o.resumed_run);
}

std::size_t runs_told_apart(const std::vector<run_overlap>& overlaps, std::size_t run_count) {
    if (overlaps.empty()) return run_count;
    const run_overlap& last = overlaps.back();
    // A stretch still open at the end sets apart every run from its first on.
    if (last.last_line == 0) return last.told_apart_before;
    return last.told_apart_before + (run_count - last.resumed_run);
}

void run_placer::overlap_begins() {
    // A new overlap that starts where the last stretch ended takes the clean
    // run back: that stretch goes on.
    if (!overlaps_.empty() && stopped_early_from_.runs_before <= overlaps_.back().resumed_run) {
        overlaps_.back().last_line = 0;
        overlaps_.back().resumed_run = 0;
        return;
    }
    run_overlap o = stopped_early_from_;
    // Counts the runs told apart before the previous stretch, plus those from its clean run up to
    // this start. For example, 2 + (9 - 6) = 5.
    o.told_apart_before = overlaps_.empty() ? o.runs_before
                                            : overlaps_.back().told_apart_before +
                                                  (o.runs_before - overlaps_.back().resumed_run);
    overlaps_.push_back(o);
}

void run_placer::follow_overlap(const log_record& record, const placement& where, bool in_order,
                                bool after_skipped_text) {
    if (overlaps_.empty() || overlaps_.back().last_line != 0) return;
    const std::size_t last = sizes_.size() - 1;
    // A candidate clean run is dropped on any entry out of order or after skipped text.
    if (clean_from_line_ != 0 && (!in_order || after_skipped_text)) clean_from_line_ = 0;
    if (clean_from_line_ == 0 && record.kind == record_kind::passed && where.position == 0 &&
        previous_position_ == last && !after_skipped_text) {
        clean_from_line_ = record.line;
        clean_run_ = where.run;
    }
    // Reaching the last size completes the clean run. The stretch then ends on the line before it,
    // and counting resumes at its index.
    if (clean_from_line_ != 0 && where.position == last) {
        overlaps_.back().last_line = clean_from_line_ - 1;
        overlaps_.back().resumed_run = clean_run_;
        clean_from_line_ = 0;
    }
}

placement run_placer::place(const log_record& record) {
    placement where;
    if (sizes_.empty()) return where;
    const bool has_previous = run_count_ > 0;
    const bool after_skipped_text = text_skipped_;
    text_skipped_ = false;
    bool continues_run = false;
    bool breaks_series = false;
    if (record.kind == record_kind::passed) {
        const auto found = std::lower_bound(sizes_.begin(), sizes_.end(), record.size);
        if (found == sizes_.end() || *found != record.size) {
            // Not a record of the series: no sign of a clean run either.
            clean_from_line_ = 0;
            return where;
        }
        where.position = static_cast<std::size_t>(found - sizes_.begin());
        continues_run = has_previous && where.position > previous_position_;
        // A run starts at the first size, or with failures that stand for the
        // sizes before: any other size that is not after the one before is
        // another run's record among these.
        breaks_series = has_previous && !continues_run && where.position != 0 &&
                        failures_in_a_row_ < where.position && !after_skipped_text;
        failures_in_a_row_ = 0;
    } else if (++failures_in_a_row_; has_previous && previous_position_ + 1 < sizes_.size()) {
        where.position = previous_position_ + 1;
        continues_run = true;
    }
    const bool in_overlap = !overlaps_.empty() && overlaps_.back().last_line == 0;
    if (breaks_series && !in_overlap) overlap_begins();
    if (!continues_run) {
        // Only the first run, or a run after one that reached the last size, moves the possible
        // overlap start. After runs that stopped early, it therefore stays at the first of them.
        if (!has_previous || previous_position_ + 1 == sizes_.size()) {
            stopped_early_from_ = {record.line, run_count_};
        }
        ++run_count_;
    }
    where.placed = true;
    where.run = run_count_ - 1;
    if (has_previous) {
        follow_overlap(record, where, continues_run && where.position == previous_position_ + 1,
                       after_skipped_text);
    }
    previous_position_ = where.position;
    return where;
}

placed_log place_in_runs(const std::vector<log_record>& records, const std::vector<int>& sizes) {
    placed_log placed;
    run_placer placer(sizes);
    for (const log_record& record : records) {
        const placement where = placer.place(record);
        if (!where.placed) {
            if (!sizes.empty()) placed.unplaced.push_back(record);
            continue;
        }
        // place numbers runs consecutively from 0, so a new run's index is the next one to append.
        if (where.run == placed.runs.size()) placed.runs.emplace_back();
        placed.runs.back().entries.push_back({where.position, sizes[where.position], record});
    }
    placed.overlaps = placer.overlaps();
    return placed;
}
