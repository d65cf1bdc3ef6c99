#include "libsortlog/model/samples.h"

#include <algorithm>
#include <cstdio>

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

log_samples gather_samples(const std::vector<log_run>& runs, const std::vector<int>& sizes,
                           const sample_rules& rules) {
    log_samples samples;
    samples.run_count = runs.size();
    samples.rules = rules;
    samples.sizes.resize(sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) samples.sizes[i].size = sizes[i];
    for (std::size_t r = 0; r < runs.size(); ++r) {
        for (const run_entry& entry : runs[r].entries) {
            if (entry.position >= sizes.size()) continue;
            size_samples& at = samples.sizes[entry.position];
            const log_entry e{r, entry.position, entry.record, {}};
            if (entry.record.kind != record_kind::passed) {
                at.failures.push_back(e);
            } else if (damage_of(entry.record).empty()) {
                at.passing.push_back(e);
            } else {
                at.damaged.push_back(e);
            }
        }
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
