#include "libsortlog/model/suspects.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>
#include <vector>

#include "libsortlog/format/fixed_text.h"
#include "libsortlog/format/labels.h"
#include "libsortlog/stats/descriptive.h"

namespace {

// The median of the sorted values with the one at index left out.
double median_without(const std::vector<double>& sorted, std::size_t index) {
    const std::size_t others = sorted.size() - 1;
    // The others' t-th value is the sorted t-th below index, the next above.
    const auto other = [&sorted, index](std::size_t t) { return sorted[t < index ? t : t + 1]; };
    if (others % 2 == 1) return other(others / 2);
    return other(others / 2 - 1) / 2 + other(others / 2) / 2;
}

// A time in the log's own unit, whole microseconds: the log writes six
// decimals of a second, and rounding undoes the binary fraction it was read
// into, so the ratios below are of whole numbers and exactly 1.5 x is 1.5.
double whole_microseconds(double seconds) { return std::round(seconds * 1e6); }

// Each entry's time over the median of the other entries' same time, both in
// whole microseconds; NaN where the others' median is 0 (a time under the
// log's resolution), which makes no ratio. A quotient of whole numbers (or
// halves) is exactly the bound only when it equals it, and differs from it by
// far more than a rounding otherwise, so comparing it with the bound is exact.
void judge_times(size_samples& at, double log_record::*time, double suspicion::*ratio) {
    std::vector<double> values;
    values.reserve(at.passing.size());
    for (const log_entry& e : at.passing) values.push_back(whole_microseconds(e.record.*time));
    std::vector<std::size_t> order(at.passing.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&values](std::size_t a, std::size_t b) { return values[a] < values[b]; });
    std::vector<double> sorted;
    sorted.reserve(order.size());
    for (const std::size_t i : order) sorted.push_back(values[i]);
    for (std::size_t rank = 0; rank < order.size(); ++rank) {
        log_entry& e = at.passing[order[rank]];
        const double others = median_without(sorted, rank);
        if (others > 0) e.suspect.*ratio = values[order[rank]] / others;
    }
}

// The value with two decimals, or as many more (up to the log's six) as
// show it above the bound it exceeds: 2.0004 is "2.0004", not "2.00", above 2.
std::string text_above(double value, double bound) {
    int decimals = 2;
    while (decimals < 6 && !(std::strtod(fixed_text(value, decimals).c_str(), nullptr) > bound)) {
        ++decimals;
    }
    return fixed_text(value, decimals);
}

// The median absolute deviation over this scale is a normal standard
// deviation, where the values are normal.
constexpr double normal_deviation_scale = 1.4826;

// The logarithms of the size's passing speedups, where they have one: a time
// of 0 in a hand-edited log makes a speedup of 0 or infinity, which has no
// distance from the others.
std::vector<double> log_speedups(const size_samples& at) {
    std::vector<double> logs;
    logs.reserve(at.passing.size());
    for (const log_entry& e : at.passing) {
        const double value = std::log(e.record.speedup);
        if (std::isfinite(value)) logs.push_back(value);
    }
    return logs;
}

// Each value's distance from their median, added to distances.
void add_distances(const std::vector<double>& logs, std::vector<double>& distances) {
    const double middle = median(logs);
    for (const double value : logs) distances.push_back(std::fabs(value - middle));
}

double deviation_of(const std::vector<double>& distances) {
    if (distances.empty()) return std::numeric_limits<double>::quiet_NaN();
    return normal_deviation_scale * median(distances);
}

}  // namespace

double log_speedup_noise(const log_samples& samples) {
    std::vector<double> distances;
    for (const size_samples& at : samples.sizes) {
        const std::vector<double> logs = log_speedups(at);
        if (logs.size() >= 2) add_distances(logs, distances);
    }
    return deviation_of(distances);
}

double above_ideal_bound(unsigned ideal_threads, double log_noise) {
    if (ideal_threads == 0) return std::numeric_limits<double>::infinity();
    // NaN compares false: no noise known is the least.
    const double noise = log_noise > least_speedup_noise ? log_noise : least_speedup_noise;
    return ideal_threads * std::exp(ideal_margin_noises * noise);
}

void judge_entries(size_samples& at, unsigned ideal_threads, double log_noise) {
    const double bound = above_ideal_bound(ideal_threads, log_noise);
    for (log_entry& e : at.passing) {
        e.suspect = suspicion{};
        e.suspect.above_ideal = e.record.speedup > bound;
    }
    if (at.passing.size() < fewest_runs_to_judge_times) return;
    judge_times(at, &log_record::sequential_seconds, &suspicion::sequential_ratio);
    judge_times(at, &log_record::parallel_seconds, &suspicion::parallel_ratio);
}

void judge_samples(log_samples& samples) {
    const double noise = log_speedup_noise(samples);
    for (size_samples& at : samples.sizes) {
        judge_entries(at, samples.rules.ideal_threads, noise);
        const std::vector<bool>& contended = samples.contended_runs;
        for (log_entry& e : at.passing) {
            e.suspect.contended = e.run < contended.size() && contended[e.run];
        }
        if (!samples.rules.exclude_suspect) continue;
        const auto kept =
            std::stable_partition(at.passing.begin(), at.passing.end(),
                                  [](const log_entry& e) { return !is_suspect(e.suspect); });
        at.set_aside.assign(kept, at.passing.end());
        at.passing.erase(kept, at.passing.end());
    }
}

bool most_above_ideal(const log_samples& samples, unsigned ideal_threads) {
    if (ideal_threads == 0) return false;
    std::size_t above = 0;
    std::size_t entries = 0;
    for (const size_samples& at : samples.sizes) {
        for (const auto* entries_of : {&at.passing, &at.set_aside}) {
            for (const log_entry& e : *entries_of) {
                ++entries;
                if (e.record.speedup > ideal_threads) ++above;
            }
        }
    }
    return 2 * above > entries;
}

void rejudge_samples(log_samples& samples, unsigned ideal_threads) {
    for (size_samples& at : samples.sizes) {
        at.passing.insert(at.passing.end(), at.set_aside.begin(), at.set_aside.end());
        at.set_aside.clear();
        // A run has one entry per size: run order is log order.
        std::stable_sort(at.passing.begin(), at.passing.end(),
                         [](const log_entry& a, const log_entry& b) { return a.run < b.run; });
    }
    samples.rules.ideal_threads = ideal_threads;
    judge_samples(samples);
}

log_samples gather_judged_samples(const std::vector<log_run>& runs, const std::vector<int>& sizes,
                                  const sample_rules& rules) {
    log_samples samples = gather_samples(runs, sizes, rules);
    judge_samples(samples);
    return samples;
}

std::vector<log_entry> suspect_entries(const log_samples& samples) {
    std::vector<log_entry> suspects;
    for (const size_samples& at : samples.sizes) {
        for (const log_entry& e : at.passing) {
            if (is_suspect(e.suspect)) suspects.push_back(e);
        }
        suspects.insert(suspects.end(), at.set_aside.begin(), at.set_aside.end());
    }
    sort_in_file_order(suspects);
    return suspects;
}

bool is_suspect(const suspicion& s) {
    // NaN compares false: no ratio, no suspicion.
    return s.sequential_ratio > slow_time_ratio || s.parallel_ratio > slow_time_ratio ||
           s.above_ideal || s.contended;
}

std::string suspicion_text(const log_entry& entry, unsigned ideal_threads) {
    std::string text;
    const auto add = [&text](const std::string& reason) {
        text += (text.empty() ? "" : "; ") + reason;
    };
    for (const auto& [name, ratio] : {std::pair{"sequential", entry.suspect.sequential_ratio},
                                      std::pair{"parallel", entry.suspect.parallel_ratio}}) {
        if (ratio > slow_time_ratio) {
            add(std::string(name) + " time " + text_above(ratio, slow_time_ratio) +
                " \u00D7 the others' median");
        }
    }
    if (entry.suspect.above_ideal) {
        add("speedup " + text_above(entry.record.speedup, ideal_threads) + " above the ideal " +
            std::to_string(ideal_threads));
    }
    if (entry.suspect.contended) add("contended");
    return text;
}

std::size_t suspects_at(const size_samples& at) {
    return at.set_aside.size() + static_cast<std::size_t>(std::count_if(
                                     at.passing.begin(), at.passing.end(),
                                     [](const log_entry& e) { return is_suspect(e.suspect); }));
}

suspect_share share_of_suspects(const log_samples& samples) {
    suspect_share share;
    for (const size_samples& at : samples.sizes) {
        share.entries += at.passing.size() + at.set_aside.size();
        share.suspects += suspects_at(at);
    }
    return share;
}

bool worth_a_warning(const suspect_share& share) {
    return static_cast<double>(share.suspects) >
           suspect_share_warning * static_cast<double>(share.entries);
}

std::string over_warning_share() {
    return "over " + std::to_string(std::lround(suspect_share_warning * 100)) + " %";
}

std::string suspect_share_text(const suspect_share& share) {
    const double percent = share.entries == 0 ? 0.0
                                              : 100.0 * static_cast<double>(share.suspects) /
                                                    static_cast<double>(share.entries);
    std::string text = std::to_string(share.suspects) + " of " +
                       count_text(share.entries, "entry", "entries") + " (" +
                       fixed_text(percent, 1) + " %) " +
                       (share.suspects == 1 || share.entries == 1 ? "is" : "are") + " suspect";
    if (worth_a_warning(share)) {
        text += ", " + over_warning_share() + ": a busy machine";
    }
    return text;
}
