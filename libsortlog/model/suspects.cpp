#include "libsortlog/model/suspects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <optional>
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
// so only the ranks around the middle are read, selected rather than sorted,
// and only those are kept. Equal values leave the same others, whichever of
// them is left out. Takes two values or more.
class median_of_others {
public:
    explicit median_of_others(std::vector<double> values) : others_(values.size() - 1) {
        first_ = others_ % 2 == 1 ? others_ / 2 : others_ / 2 - 1;
        const std::size_t last = others_ / 2 + 1;
        select_ranks(values, {first_, first_ + 1, last});
        for (std::size_t rank = first_; rank <= last; ++rank) kept_[rank - first_] = values[rank];
    }

    double without(double value) const {
        if (others_ % 2 == 1) return other(others_ / 2, value);
        return other(others_ / 2 - 1, value) / 2 + other(others_ / 2, value) / 2;
    }

private:
    std::size_t others_;
    std::size_t first_ = 0;         // the first rank read
    std::array<double, 3> kept_{};  // the values of the ranks read, from first_

    // The others' t-th: below the value left out, the t-th of all.
    double other(std::size_t t, double value) const {
        const double at = kept_[t - first_];
        return at < value ? at : kept_[t + 1 - first_];
    }
};

// The medians of the other runs' times at a size, against which each
// entry's times are judged.
class time_judge {
public:
    explicit time_judge(const size_samples& at)
        : sequential_(times_of(at, &log_entry::sequential_seconds)),
          parallel_(times_of(at, &log_entry::parallel_seconds)) {}

    time_ratios ratios(const log_entry& e) const {
        return {ratio(whole_microseconds(e.sequential_seconds), sequential_),
                ratio(whole_microseconds(e.parallel_seconds), parallel_)};
    }

private:
    median_of_others sequential_;
    median_of_others parallel_;

    static std::vector<double> times_of(const size_samples& at, double log_entry::*time) {
        std::vector<double> times;
        times.reserve(at.passing.size());
        for (const log_entry& e : at.passing) times.push_back(whole_microseconds(e.*time));
        return times;
    }

    // A quotient of whole numbers (or halves) is exactly the bound only when
    // it equals it, so comparing it with the bound is exact.
    static double ratio(double value, const median_of_others& others) {
        const double median = others.without(value);
        return median > 0 ? value / median : std::numeric_limits<double>::quiet_NaN();
    }
};

// Sets the slow flags, and keeps the ratios of the entries they flag.
void judge_times(size_samples& at) {
    if (at.passing.size() < fewest_runs_to_judge_times) {
        for (log_entry& e : at.passing) e.suspect.slow_sequential = e.suspect.slow_parallel = false;
        return;
    }
    const time_judge judge(at);
    for (log_entry& e : at.passing) {
        const time_ratios r = judge.ratios(e);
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

// The logarithm of a passing speedup, where it has one: a time of 0 in a
// hand-edited log makes a speedup of 0 or infinity, which has no distance
// from the others.
std::optional<double> log_speedup(const log_entry& e) {
    const double value = std::log(e.speedup);
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

// The median of the size's logarithms of its speedups, into logs (whose
// room the next size reuses); none below two.
std::optional<double> middle_log_speedup(const size_samples& at, std::vector<double>& logs) {
    logs.clear();
    for (const log_entry& e : at.passing) {
        if (const auto value = log_speedup(e)) logs.push_back(*value);
    }
    if (logs.size() < 2) return std::nullopt;
    select_ranks(logs, median_ranks(logs.size()));
    return median_of_selected(logs);
}

}  // namespace

std::vector<time_ratios> time_ratios_at(const size_samples& at) {
    std::vector<time_ratios> ratios(at.passing.size());
    if (at.passing.size() < fewest_runs_to_judge_times) return ratios;
    const time_judge judge(at);
    for (std::size_t i = 0; i < ratios.size(); ++i) ratios[i] = judge.ratios(at.passing[i]);
    return ratios;
}

double log_speedup_noise(const log_samples& samples) {
    std::vector<std::optional<double>> middles;
    middles.reserve(samples.sizes.size());
    std::vector<double> logs;
    for (const size_samples& at : samples.sizes) middles.push_back(middle_log_speedup(at, logs));
    logs = std::vector<double>();
    // Each entry's distance from its size's median, made again on each pass
    // rather than held: a large log's would take a tenth of its entries' room.
    const value_passes distances = [&](const std::function<void(double)>& take) {
        for (std::size_t i = 0; i < samples.sizes.size(); ++i) {
            if (!middles[i]) continue;
            for (const log_entry& e : samples.sizes[i].passing) {
                if (const auto value = log_speedup(e)) take(std::fabs(*value - *middles[i]));
            }
        }
    };
    // NaN for no distances.
    return normal_deviation_scale * median_in_passes(distances);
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
