#include "libsortlog/model/samples.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <stdexcept>

#include "common/record_forms.h"

namespace {

// The values a passing record measures, each with the largest it can
// plausibly be.
struct measured_value {
    const char* name;
    double value;
    double largest;
};

// False for NaN too, which compares false with everything.
bool plausible(double value, double largest) { return value >= 0 && value <= largest; }

std::string damage_of(record_kind kind, double sequential, double parallel, double speedup) {
    std::string damage;
    if (kind != record_kind::passed) return damage;
    const measured_value measured[] = {
        {"sequential time", sequential, largest_plausible_seconds},
        {"parallel time", parallel, largest_plausible_seconds},
        {"speedup", speedup, largest_plausible_speedup},
    };
    for (const measured_value& m : measured) {
        if (plausible(m.value, m.largest)) continue;
        // %g: short for any magnitude, and "inf" or "nan" as the log has them.
        char text[32];
        std::snprintf(text, sizeof text, "%g", m.value);
        damage += (damage.empty() ? "" : ", ") + std::string(m.name) + ' ' + text;
    }
    return damage;
}

}  // namespace

std::string damage_of(const log_record& record) {
    return damage_of(record.kind, record.sequential_seconds, record.parallel_seconds,
                     record.speedup);
}

std::string damage_of(const log_entry& entry) {
    return damage_of(entry.kind, entry.sequential_seconds, entry.parallel_seconds, entry.speedup);
}

std::size_t runs_told_apart(const log_samples& samples) {
    return runs_told_apart(samples.overlaps, samples.run_count);
}

log_samples empty_samples(const std::vector<int>& sizes, const sample_rules& rules) {
    log_samples samples;
    samples.rules = rules;
    samples.sizes.resize(sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) samples.sizes[i].size = sizes[i];
    return samples;
}

void reserve_for_log_bytes(log_samples& samples, std::uintmax_t bytes) {
    for (size_samples& at : samples.sizes) {
        char text[128];
        const int length = std::snprintf(text, sizeof text, result_form, at.size, 0.0, 0.0, 0.0);
        // The reader takes a number of one digit where printf writes
        // "0.000000": a record of this size takes at least this much text.
        constexpr int fewer_characters = 3 * 7;
        if (length <= fewer_characters) continue;
        const auto shortest = static_cast<std::uintmax_t>(length - fewer_characters);
        // Room for every record the text could hold at this size, so that
        // no size grows entry by entry, whichever sizes the runs reached.
        // Memory reserved and never written is not taken from the machine.
        const std::uintmax_t most = bytes / shortest + 1;
        if (most > std::numeric_limits<std::uint32_t>::max()) continue;
        at.passing.reserve(static_cast<std::size_t>(most));
    }
}

void add_entry(log_samples& samples, std::size_t run, std::size_t position,
               const log_record& record) {
    if (position >= samples.sizes.size()) return;
    // No log that fits in memory comes near; refused as too large rather
    // than counted wrong.
    if (run >= std::numeric_limits<std::uint32_t>::max()) throw std::length_error("runs");
    // Fewer positions than 16 bits count, so that a run's entries, one a
    // position, can be counted in 16 bits too (run_summary).
    if (position >= std::numeric_limits<std::uint16_t>::max()) throw std::length_error("sizes");
    size_samples& at = samples.sizes[position];
    log_entry e;
    e.line = record.line;
    e.run = static_cast<std::uint32_t>(run);
    e.position = static_cast<std::uint16_t>(position);
    e.kind = record.kind;
    if (record.kind != record_kind::passed) {
        at.failures.push_back(e);
        at.failure_locations.push_back(record.location);
    } else {
        e.sequential_seconds = record.sequential_seconds;
        e.parallel_seconds = record.parallel_seconds;
        e.speedup = record.speedup;
        (damage_of(record).empty() ? at.passing : at.damaged).push_back(e);
    }
    samples.run_count = std::max(samples.run_count, run + 1);
}

log_samples gather_samples(const std::vector<log_run>& runs, const std::vector<int>& sizes,
                           const sample_rules& rules) {
    log_samples samples = empty_samples(sizes, rules);
    samples.run_count = runs.size();
    for (std::size_t r = 0; r < runs.size(); ++r) {
        for (const run_entry& entry : runs[r].entries)
            add_entry(samples, r, entry.position, entry.record);
    }
    return samples;
}

int location_of(const log_samples& samples, const log_entry& entry) {
    if (entry.position >= samples.sizes.size()) return 0;
    const size_samples& at = samples.sizes[entry.position];
    // A run fails at a size once at most, and the failures come in run order.
    const auto found = std::lower_bound(
        at.failures.begin(), at.failures.end(), entry.run,
        [](const log_entry& e, std::uint32_t run) { return e.run < run; });
    if (found == at.failures.end() || found->run != entry.run || entry.kind == record_kind::passed) {
        return 0;
    }
    return at.failure_locations[static_cast<std::size_t>(found - at.failures.begin())];
}

std::vector<std::vector<log_entry>> entries_by_run(const log_samples& samples) {
    std::vector<std::vector<log_entry>> runs(samples.run_count);
    // A run has one entry at a position at most, so going through the sizes
    // in order lists each run's entries in order.
    for (const size_samples& at : samples.sizes) {
        for (const auto* entries : {&at.passing, &at.failures}) {
            for (const log_entry& e : *entries) runs[e.run].push_back(e);
        }
    }
    return runs;
}

void release_entries(log_samples& samples) {
    for (size_samples& at : samples.sizes) {
        const int size = at.size;
        at = size_samples{};
        at.size = size;
    }
}

// Runs come in log order and positions rise within a run: that is file order.
void sort_in_file_order(std::vector<log_entry>& entries) {
    std::sort(entries.begin(), entries.end(), [](const log_entry& a, const log_entry& b) {
        return a.run != b.run ? a.run < b.run : a.position < b.position;
    });
}

std::vector<log_entry> damaged_entries(const log_samples& samples) {
    std::vector<log_entry> damaged;
    for (const size_samples& at : samples.sizes) {
        damaged.insert(damaged.end(), at.damaged.begin(), at.damaged.end());
    }
    sort_in_file_order(damaged);
    return damaged;
}
