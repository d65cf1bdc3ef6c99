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
    double log_record::*value;
    double largest;
};

constexpr measured_value measured_values[] = {
    {"sequential time", &log_record::sequential_seconds, largest_plausible_seconds},
    {"parallel time", &log_record::parallel_seconds, largest_plausible_seconds},
    {"speedup", &log_record::speedup, largest_plausible_speedup},
};

// False for NaN too, which compares false with everything.
bool plausible(double value, double largest) { return value >= 0 && value <= largest; }

}  // namespace

std::string damage_of(const log_record& record) {
    std::string damage;
    if (record.kind != record_kind::passed) return damage;
    for (const measured_value& m : measured_values) {
        const double value = record.*m.value;
        if (plausible(value, m.largest)) continue;
        // %g: short for any magnitude, and "inf" or "nan" as the log has them.
        char text[32];
        std::snprintf(text, sizeof text, "%g", value);
        damage += (damage.empty() ? "" : ", ") + std::string(m.name) + ' ' + text;
    }
    return damage;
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
    std::uintmax_t run_bytes = 0;
    for (const size_samples& at : samples.sizes) {
        char text[128];
        const int length = std::snprintf(text, sizeof text, result_form, at.size, 0.0, 0.0, 0.0);
        if (length > 0) run_bytes += static_cast<std::uintmax_t>(length);
    }
    if (run_bytes == 0) return;
    // Memory reserved and never written is not taken from the machine, so
    // reserving for whole runs costs nothing where runs stop early.
    const std::uintmax_t runs = bytes / run_bytes + 1;
    if (runs > std::numeric_limits<std::uint32_t>::max()) return;
    for (size_samples& at : samples.sizes) at.passing.reserve(static_cast<std::size_t>(runs));
}

void add_entry(log_samples& samples, std::size_t run, std::size_t position,
               const log_record& record) {
    if (position >= samples.sizes.size()) return;
    // No log that fits in memory comes near; refused as too large rather
    // than counted wrong.
    if (run >= std::numeric_limits<std::uint32_t>::max()) throw std::length_error("runs");
    size_samples& at = samples.sizes[position];
    const log_entry e{
        static_cast<std::uint32_t>(run), static_cast<std::uint32_t>(position), record, {}};
    if (record.kind != record_kind::passed) {
        at.failures.push_back(e);
    } else if (damage_of(record).empty()) {
        at.passing.push_back(e);
    } else {
        at.damaged.push_back(e);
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
