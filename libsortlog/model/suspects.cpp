#include "libsortlog/model/suspects.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <tuple>
#include <utility>
#include <vector>

#include "libsortlog/format/fixed_text.h"
#include "libsortlog/format/labels.h"
#include "libsortlog/stats/descriptive.h"
#include "libsortlog/stats/selection.h"

namespace {

// A time in the log's own unit, whole microseconds: the log writes six
// decimals of a second, and rounding undoes the binary fraction it was read
// into, so the ratios below are of whole numbers and exactly 1.5 x is 1.5.
double whole_microseconds(double seconds) { return std::round(seconds * 1e6); }

// The median of the other values, for any one of them: with one value left
// out, the others' t-th is the sorted t-th below it and the next above it,
// so only the ranks around the middle are read, selected rather than sorted.
// Equal values leave the same others, whichever of them is left out. Takes
// two values or more.
class median_of_others {
public:
    explicit median_of_others(std::vector<double> values) : values_(std::move(values)) {
        const std::size_t others = values_.size() - 1;
        const std::size_t first = others % 2 == 1 ? others / 2 : others / 2 - 1;
        select_ranks(values_, {first, first + 1, others / 2 + 1});
    }

    double without(double value) const {
        const std::size_t others = values_.size() - 1;
        if (others % 2 == 1) return other(others / 2, value);
        return other(others / 2 - 1, value) / 2 + other(others / 2, value) / 2;
    }

private:
    std::vector<double> values_;

    // The others' t-th: below the value left out, the t-th of all.
    double other(std::size_t t, double value) const {
        return values_[t] < value ? values_[t] : values_[t + 1];
    }
};

// Sets the slow flags, and keeps the ratios of the entries they flag.
void judge_times(size_samples& at) {
    const std::vector<time_ratios> ratios = time_ratios_at(at);
    for (std::size_t i = 0; i < at.passing.size(); ++i) {
        log_entry& e = at.passing[i];
        const time_ratios& r = ratios[i];
        // NaN compares false: no ratio, no suspicion.
        e.suspect.slow_sequential = r.sequential > slow_time_ratio;
        e.suspect.slow_parallel = r.parallel > slow_time_ratio;
        if (e.suspect.slow_sequential || e.suspect.slow_parallel) at.slow.push_back({e.run, r});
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
        const double value = std::log(e.speedup);
        if (std::isfinite(value)) logs.push_back(value);
    }
    return logs;
}

// Each value's distance from their median, added to distances.
void add_distances(const std::vector<double>& logs, std::vector<double>& distances) {
    const double middle = median_by_selection(logs);
    for (const double value : logs) distances.push_back(std::fabs(value - middle));
}

double deviation_of(const std::vector<double>& distances) {
    if (distances.empty()) return std::numeric_limits<double>::quiet_NaN();
    return normal_deviation_scale * median_by_selection(distances);
}

}  // namespace

std::vector<time_ratios> time_ratios_at(const size_samples& at) {
    std::vector<time_ratios> ratios(at.passing.size());
    if (at.passing.size() < fewest_runs_to_judge_times) return ratios;
    std::vector<double> sequential;
    std::vector<double> parallel;
    sequential.reserve(at.passing.size());
    parallel.reserve(at.passing.size());
    for (const log_entry& e : at.passing) {
        sequential.push_back(whole_microseconds(e.sequential_seconds));
        parallel.push_back(whole_microseconds(e.parallel_seconds));
    }
    const median_of_others sequential_others(sequential);
    const median_of_others parallel_others(parallel);
    // A quotient of whole numbers (or halves) is exactly the bound only when
    // it equals it, so comparing it with the bound is exact.
    const auto ratio = [](double value, const median_of_others& others) {
        const double median = others.without(value);
        return median > 0 ? value / median : std::numeric_limits<double>::quiet_NaN();
    };
    for (std::size_t i = 0; i < ratios.size(); ++i) {
        ratios[i] = {ratio(sequential[i], sequential_others), ratio(parallel[i], parallel_others)};
    }
    return ratios;
}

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
    at.slow.clear();
    for (log_entry& e : at.passing) {
        e.suspect = suspicion{};
        e.suspect.above_ideal = e.speedup > bound;
    }
    judge_times(at);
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
                if (e.speedup > ideal_threads) ++above;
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
    return s.slow_sequential || s.slow_parallel || s.above_ideal || s.contended;
}

time_ratios ratios_of(const size_samples& at, const log_entry& entry) {
    const auto found =
        std::lower_bound(at.slow.begin(), at.slow.end(), entry.run,
                         [](const slow_times& s, std::uint32_t run) { return s.run < run; });
    if (found == at.slow.end() || found->run != entry.run) return {};
    return found->ratios;
}

std::string suspicion_text(const log_entry& entry, const time_ratios& ratios,
                           unsigned ideal_threads) {
    std::string text;
    const auto add = [&text](const std::string& reason) {
        text += (text.empty() ? "" : "; ") + reason;
    };
    for (const auto& [name, slow, ratio] :
         {std::tuple{"sequential", entry.suspect.slow_sequential, ratios.sequential},
          std::tuple{"parallel", entry.suspect.slow_parallel, ratios.parallel}}) {
        if (slow) {
            add(std::string(name) + " time " + text_above(ratio, slow_time_ratio) +
                " \u00D7 the others' median");
        }
    }
    if (entry.suspect.above_ideal) {
        add("speedup " + text_above(entry.speedup, ideal_threads) + " above the ideal " +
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
