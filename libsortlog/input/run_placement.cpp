#include "libsortlog/input/run_placement.h"

#include <algorithm>

placement run_placer::place(const log_record& record) {
    placement where;
    if (sizes_.empty()) return where;
    const bool has_previous = run_count_ > 0;
    const bool after_skipped_text = text_skipped_;
    text_skipped_ = false;
    bool continues_run = false;
    if (record.kind == record_kind::passed) {
        const auto found = std::lower_bound(sizes_.begin(), sizes_.end(), record.size);
        if (found == sizes_.end() || *found != record.size) return where;
        where.position = static_cast<std::size_t>(found - sizes_.begin());
        continues_run = has_previous && where.position > previous_position_;
        // A run starts at the first size, or with failures that stand for the
        // sizes before: any other size that is not after the one before is
        // another run's record among these.
        const bool breaks_series = has_previous && !continues_run && where.position != 0 &&
                                   failures_in_a_row_ < where.position && !after_skipped_text;
        failures_in_a_row_ = 0;
        if (breaks_series && overlap_.line == 0) overlap_ = stopped_early_from_;
    } else if (++failures_in_a_row_; has_previous && previous_position_ + 1 < sizes_.size()) {
        where.position = previous_position_ + 1;
        continues_run = true;
    }
    if (!continues_run) {
        if (!has_previous || previous_position_ + 1 == sizes_.size()) {
            stopped_early_from_ = {record.line, run_count_};
        }
        ++run_count_;
    }
    where.placed = true;
    where.run = run_count_ - 1;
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
        if (where.run == placed.runs.size()) placed.runs.emplace_back();
        placed.runs.back().entries.push_back({where.position, sizes[where.position], record});
    }
    placed.overlap = placer.overlap();
    return placed;
}
