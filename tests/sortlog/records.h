#pragma once

#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "common/series.h"
#include "libsortlog/input/log_records.h"
#include "libsortlog/input/run_placement.h"
#include "libsortlog/model/suspects.h"

// What a damaged log holds in place of a value.
constexpr double nan_value = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Records written compactly: a number is a passing trial of that size with
// speedup 2, "s" a serial and "p" a parallel sort failure. Each record's line
// is its place in the list, from 1.
inline std::vector<log_record> records_of(const std::string& compact) {
    std::vector<log_record> records;
    std::istringstream words(compact);
    for (std::string word; words >> word;) {
        log_record r;
        if (word == "s") {
            r.kind = record_kind::serial_failure;
        } else if (word == "p") {
            r.kind = record_kind::parallel_failure;
        } else {
            r.size = std::stoi(word);
            r.sequential_seconds = 0.5;
            r.parallel_seconds = 0.25;
            r.speedup = 2.0;
        }
        r.line = static_cast<long long>(records.size()) + 1;
        records.push_back(r);
    }
    return records;
}

// A passing record with the given times.
inline log_record passed_record(int size, double sequential, double parallel) {
    log_record r;
    r.size = size;
    r.sequential_seconds = sequential;
    r.parallel_seconds = parallel;
    r.speedup = sequential / parallel;
    return r;
}

// The records placed in runs of the series and gathered, as sortlog reads a log.
inline log_samples samples_of(const std::vector<log_record>& records,
                              const sample_rules& rules = {}) {
    const placed_log placed = place_in_runs(records, series_sizes());
    log_samples samples = gather_judged_samples(placed.runs, series_sizes(), rules);
    samples.overlaps = placed.overlaps;
    return samples;
}

// A whole run, then two runs written at once: runs cannot be told apart from
// the 19th record on, where 10000 comes twice; one run comes before it.
inline std::vector<log_record> overlapped_runs() {
    std::string compact;
    for (const int size : series_sizes()) compact += std::to_string(size) + ' ';
    return records_of(compact + "10000 10000 15000 15000");
}

// Run 1: 10000 (2x), 15000 failed, 22500 (1.5x). Run 2: 10000 (4x), 15000 (3x).
inline log_samples two_runs() {
    std::vector<log_record> records{passed_record(10000, 0.2, 0.1),
                                    {},
                                    passed_record(22500, 0.3, 0.2),
                                    passed_record(10000, 0.4, 0.1),
                                    passed_record(15000, 0.3, 0.1)};
    records[1].kind = record_kind::serial_failure;
    return samples_of(records);
}
