#include "libsortlog/compare/compare.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>
#include <utility>

#include "libsortlog/stats/descriptive.h"
#include "libsortlog/stats/one_sample_t.h"
#include "libsortlog/stats/sample.h"
#include "libsortlog/stats/yuen_welch.h"

namespace {

constexpr double none = std::numeric_limits<double>::quiet_NaN();

// The logarithms of one value of the size's samples: changes of speedups and
// times are ratios, which logarithms turn into differences. A sample, sorted
// once for every statistic taken of it.
sample logarithms_of(const size_samples& at, double log_entry::*value) {
    std::vector<double> logs;
    logs.reserve(at.passing.size());
    for (const log_entry& e : at.passing) logs.push_back(std::log(e.*value));
    return sample(std::move(logs));
}

double relative(double log_change) { return std::exp(log_change) - 1; }

std::optional<interval> relative(const std::optional<interval>& logs) {
    if (!logs) return std::nullopt;
    return interval{relative(logs->low), relative(logs->high)};
}

// A change of logarithms, its interval and p-value.
struct change_test {
    double difference = none;
    double p_value = none;
    std::optional<interval> range;
};

// The change from before to after, both logarithms: the difference of their
// means and its Welch interval at this confidence.
change_test changed(const sample& before, const sample& after, double confidence) {
    const yuen_welch_test test = yuen_welch(before, after, confidence);
    return {test.difference, test.p_value, test.range};
}

// The change within rounds: the mean of each round's difference of the
// logarithms and its t interval.
change_test changed_within_rounds(const sample& differences, double confidence) {
    const one_sample_t_test test = one_sample_t(differences, confidence);
    return {test.mean, test.p_value, test.range};
}

// The change of the speedups with its interval and p-value, relative.
void record_change(const change_test& test, size_comparison& c) {
    c.change = relative(test.difference);
    c.change_interval = relative(test.range);
    c.p_value = test.range ? test.p_value : none;
}

void record_time_change(const change_test& test, double& change, std::optional<interval>& range) {
    change = relative(test.difference);
    range = relative(test.range);
}

// The deviation of normal logarithms that spread as much as these do after
// winsorizing (none trimmed: their standard deviation); NaN below two values.
double winsorized_deviation(const sample& logs) {
    return std::sqrt(trimmed_mean_of(logs).winsorized_variance / normal_winsorized_variance());
}

// Which sizes each run passed, of the runs that can be told apart (runs
// that overlapped have no means of their own): a flag per run and size, where
// each run's values at every size would take as much room as the entries.
struct passed_sizes {
    std::size_t sizes = 0;
    std::size_t runs = 0;
    std::vector<bool> passed;  // run after run, a flag per size

    bool at(std::size_t run, std::size_t s) const { return passed[run * sizes + s]; }
};

passed_sizes passed_sizes_of(const log_samples& samples) {
    passed_sizes p;
    p.sizes = samples.sizes.size();
    p.runs = runs_told_apart(samples);
    p.passed.assign(p.runs * p.sizes, false);
    for (std::size_t s = 0; s < p.sizes; ++s) {
        for (const log_entry& e : samples.sizes[s].passing) {
            const std::optional<std::size_t> told_apart = told_apart_index(samples.overlaps, e.run);
            if (told_apart) p.passed[*told_apart * p.sizes + s] = true;
        }
    }
    return p;
}

// The sizes of the headline, chosen for this pair of logs: a run's
// geometric mean is comparable with another's only over the same sizes, and
// a run is compared only if it passed them all. Taking first the sizes that
// the larger share of each log's runs passed (the smaller of the two shares,
// then the runs of both), the number of sizes j is the one that keeps the
// most of j times the runs of the log with fewer (so a stopped run or a
// failure costs that run, not a size of every run), the more sizes on a tie.
// A log of one run whose first sizes failed still keeps the sizes it
// passed. None where no run of one log passed any size that a run of the
// other passed.
std::vector<std::size_t> headline_sizes_of(const passed_sizes& baseline, const passed_sizes& log,
                                           std::size_t sizes) {
    const auto passed_by = [sizes](const passed_sizes& runs) {
        std::vector<std::size_t> passed(sizes, 0);
        for (std::size_t r = 0; r < runs.runs; ++r) {
            for (std::size_t s = 0; s < sizes; ++s) {
                if (runs.at(r, s)) ++passed[s];
            }
        }
        return passed;
    };
    const std::vector<std::size_t> baseline_passed = passed_by(baseline);
    const std::vector<std::size_t> log_passed = passed_by(log);
    // The smaller share compared without division: a / A < b / B as a B < b A.
    const auto share_less = [](std::pair<std::size_t, std::size_t> a,
                               std::pair<std::size_t, std::size_t> b) {
        return a.first * b.second < b.first * a.second;
    };
    const auto least_share = [&](std::size_t s) {
        const std::pair<std::size_t, std::size_t> b{baseline_passed[s], baseline.runs};
        const std::pair<std::size_t, std::size_t> l{log_passed[s], log.runs};
        return share_less(l, b) ? l : b;
    };
    std::vector<std::size_t> order(sizes);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const auto share_a = least_share(a);
        const auto share_b = least_share(b);
        if (share_less(share_b, share_a)) return true;
        if (share_less(share_a, share_b)) return false;
        return baseline_passed[a] + log_passed[a] > baseline_passed[b] + log_passed[b];
    });

    // complete[j]: the runs that passed the first j sizes of the order.
    const auto complete_runs = [&order, sizes](const passed_sizes& runs) {
        std::vector<std::size_t> complete(sizes + 1, 0);
        for (std::size_t r = 0; r < runs.runs; ++r) {
            std::size_t reach = 0;
            while (reach < sizes && runs.at(r, order[reach])) ++reach;
            for (std::size_t j = 0; j <= reach; ++j) ++complete[j];
        }
        return complete;
    };
    const std::vector<std::size_t> baseline_complete = complete_runs(baseline);
    const std::vector<std::size_t> log_complete = complete_runs(log);
    std::size_t best = 0;
    std::size_t best_score = 0;
    for (std::size_t j = 1; j <= sizes; ++j) {
        const std::size_t score = j * std::min(baseline_complete[j], log_complete[j]);
        if (score > 0 && score >= best_score) {
            best = j;
            best_score = score;
        }
    }
    std::vector<std::size_t> chosen(order.begin(),
                                    order.begin() + static_cast<std::ptrdiff_t>(best));
    std::sort(chosen.begin(), chosen.end());
    return chosen;
}

// Per run that can be told apart, the mean of the logarithms of one of its
// values over the chosen sizes (in increasing order): the logarithm of its
// geometric mean; NaN where it missed one of them. Summed size by size, each
// run's terms in the order of the sizes.
std::vector<double> means_by_run(const log_samples& samples, const passed_sizes& passed,
                                 const std::vector<std::size_t>& sizes, double log_entry::*value) {
    std::vector<double> sums(passed.runs, 0.0);
    for (const std::size_t s : sizes) {
        for (const log_entry& e : samples.sizes[s].passing) {
            const std::optional<std::size_t> told_apart = told_apart_index(samples.overlaps, e.run);
            if (told_apart) sums[*told_apart] += std::log(e.*value);
        }
        for (std::size_t r = 0; r < passed.runs; ++r) {
            if (!passed.at(r, s)) sums[r] = none;
        }
    }
    for (double& sum : sums) sum /= static_cast<double>(sizes.size());
    return sums;
}

// One log of the comparison as the headline and the pairs by round take it.
struct run_means_source {
    const log_samples& samples;
    const passed_sizes& passed;

    std::vector<double> means(const std::vector<std::size_t>& sizes, double log_entry::*value) const {
        return means_by_run(samples, passed, sizes, value);
    }
};

// Per run that passed every chosen size, its geometric mean's logarithm.
std::vector<double> geometric_means(const run_means_source& runs,
                                    const std::vector<std::size_t>& sizes,
                                    double log_entry::*value) {
    std::vector<double> means = runs.means(sizes, value);
    means.erase(std::remove_if(means.begin(), means.end(), [](double m) { return std::isnan(m); }),
                means.end());
    return means;
}

// The runs of one round in both logs: the baseline's, the log's.
using round_pairs = std::vector<std::pair<std::size_t, std::size_t>>;

// Per round of the pairs, the log's value less the baseline's, where both
// have one: a value per size (at) or, at no size, each run's geometric mean
// over the sizes.
std::vector<double> differences_within_rounds(const run_means_source& before,
                                              const run_means_source& after,
                                              const round_pairs& pairs, double log_entry::*value,
                                              const std::vector<std::size_t>& sizes) {
    const std::vector<double> before_means = before.means(sizes, value);
    const std::vector<double> after_means = after.means(sizes, value);
    std::vector<double> differences;
    differences.reserve(pairs.size());
    for (const auto& [b, a] : pairs) differences.push_back(after_means[a] - before_means[b]);
    return differences;
}

// The change of a value from before to after: paired by round where pairs
// are given, else each log's runs as they are.
change_test change_of(const run_means_source& before, const run_means_source& after,
                      const round_pairs* pairs, const std::vector<std::size_t>& sizes,
                      double log_entry::*value, double confidence) {
    if (pairs) {
        // A round in which either run missed a size has no difference.
        return changed_within_rounds(
            sample::numbers_among(differences_within_rounds(before, after, *pairs, value, sizes)),
            confidence);
    }
    return changed(geometric_means(before, sizes, value), geometric_means(after, sizes, value),
                   confidence);
}

size_comparison compare_headline(const run_means_source& before, const run_means_source& after,
                                 const std::vector<std::size_t>& sizes, const round_pairs* pairs,
                                 double confidence) {
    size_comparison c;
    if (sizes.empty()) {
        // Nothing comparable: no mean over no sizes.
        for (double size_comparison::*value :
             {&size_comparison::baseline_median_speedup, &size_comparison::median_speedup,
              &size_comparison::change, &size_comparison::p_value, &size_comparison::p_holm,
              &size_comparison::sequential_change, &size_comparison::parallel_change}) {
            c.*value = none;
        }
        return c;
    }
    const std::vector<double> before_speedups =
        geometric_means(before, sizes, &log_entry::speedup);
    const std::vector<double> after_speedups = geometric_means(after, sizes, &log_entry::speedup);
    c.baseline_runs = static_cast<int>(before_speedups.size());
    c.runs = static_cast<int>(after_speedups.size());
    c.baseline_median_speedup = std::exp(median(before_speedups));
    c.median_speedup = std::exp(median(after_speedups));
    record_change(change_of(before, after, pairs, sizes, &log_entry::speedup, confidence), c);
    c.p_holm = none;
    record_time_change(change_of(before, after, pairs, sizes, &log_entry::sequential_seconds, confidence),
                       c.sequential_change, c.sequential_change_interval);
    record_time_change(change_of(before, after, pairs, sizes, &log_entry::parallel_seconds, confidence),
                       c.parallel_change, c.parallel_change_interval);
    return c;
}

}  // namespace

const char* verdict_name(verdict v) {
    switch (v) {
        case verdict::higher:
            return "higher";
        case verdict::lower:
            return "lower";
        case verdict::unchanged:
            return "unchanged";
        case verdict::within_noise:
            return "within_noise";
        case verdict::inconclusive:
            return "inconclusive";
        case verdict::too_few_runs:
            return "too_few_runs";
    }
    return "";
}

bool inside_band(double change, double noise) {
    // The log's speedups have six decimals and stay far below 10^4, so two
    // different ratios of them differ by more than 10^-10.
    constexpr double margin = 1e-10;
    return std::abs(change) <= noise + margin;
}

verdict judge_change(const std::optional<interval>& change, double noise) {
    if (!change) return verdict::too_few_runs;
    const bool low_inside = inside_band(change->low, noise);
    const bool high_inside = inside_band(change->high, noise);
    if (change->low > 0 && !low_inside) return verdict::higher;
    if (change->high < 0 && !high_inside) return verdict::lower;
    if (low_inside && high_inside) return verdict::unchanged;
    if (change->low > 0 || change->high < 0) return verdict::within_noise;
    return verdict::inconclusive;
}

namespace {

// Each round's runs, when both logs come from one sortrun session and each
// round has exactly one run in each (run_conditions.h); else none.
std::optional<round_pairs> pairs_by_round(const log_samples& baseline, const log_samples& log) {
    if (baseline.session.empty() || baseline.session != log.session) return std::nullopt;
    if (!baseline.overlaps.empty() || !log.overlaps.empty()) return std::nullopt;
    const std::vector<unsigned>& b = baseline.run_rounds;
    const std::vector<unsigned>& a = log.run_rounds;
    if (b.size() != baseline.run_count || a.size() != log.run_count || a.size() != b.size() ||
        a.empty()) {
        return std::nullopt;
    }
    round_pairs pairs;
    for (std::size_t j = 0; j < a.size(); ++j) {
        const auto found = std::find(b.begin(), b.end(), a[j]);
        if (found == b.end()) return std::nullopt;
        pairs.emplace_back(static_cast<std::size_t>(found - b.begin()), j);
    }
    return pairs;
}

// The sizes with runs in both logs.
std::size_t sizes_in_both(const compared_log& baseline, const compared_log& log) {
    std::size_t both = 0;
    for (std::size_t i = 0; i < log.samples.sizes.size(); ++i) {
        if (!baseline.samples.sizes[i].passing.empty() && !log.samples.sizes[i].passing.empty()) {
            ++both;
        }
    }
    return both;
}

// The comparison of one log with the baseline, its intervals at a size one
// of family, its headline's one of headline_family, all holding together at
// confidence_level.
log_comparison compare_in_family(const compared_log& baseline, const compared_log& log,
                                 double noise, std::size_t family, std::size_t headline_family) {
    log_comparison result;
    result.noise = noise;
    result.baseline_ideal = baseline.ideal;
    result.log_ideal = log.ideal;
    result.baseline_from_windows = baseline.windows_line_ends;
    result.log_from_windows = log.windows_line_ends;
    result.baseline_suspects = share_of_suspects(baseline.samples);
    result.log_suspects = share_of_suspects(log.samples);
    result.baseline_run_records_notes = baseline.samples.run_records_notes;
    result.log_run_records_notes = log.samples.run_records_notes;
    result.suspects_left_out =
        baseline.samples.rules.exclude_suspect || log.samples.rules.exclude_suspect;
    const bool noisy = worth_a_warning(result.baseline_suspects) ||
                       worth_a_warning(result.log_suspects);

    const std::size_t sizes = log.samples.sizes.size();
    result.sizes_compared = sizes_in_both(baseline, log);
    result.family = family;
    result.size_confidence = simultaneous_confidence(result.family);
    result.headline_family = std::max<std::size_t>(headline_family, 1);
    result.headline_confidence = simultaneous_confidence(result.headline_family);

    const passed_sizes before_passed = passed_sizes_of(baseline.samples);
    const passed_sizes after_passed = passed_sizes_of(log.samples);
    const run_means_source before{baseline.samples, before_passed};
    const run_means_source after{log.samples, after_passed};
    const std::optional<round_pairs> pairs = pairs_by_round(baseline.samples, log.samples);
    result.paired_by_round = pairs.has_value();
    if (pairs) result.rounds_paired = pairs->size();
    const round_pairs* paired = pairs ? &*pairs : nullptr;

    // Paired: per size, the rounds with a difference and its deviation.
    std::vector<std::size_t> pair_counts(sizes, 0);
    std::vector<double> pair_spreads(sizes, none);
    std::vector<double> p_values;
    std::vector<double> spreads;  // per size, the pooled winsorized deviation of the logarithms
    for (std::size_t i = 0; i < sizes; ++i) {
        const size_samples& before_at = baseline.samples.sizes[i];
        const size_samples& after_at = log.samples.sizes[i];
        const size_summary& baseline_at = baseline.summary.sizes[i];
        const size_summary& at = log.summary.sizes[i];
        size_comparison c;
        c.size = at.size;
        c.baseline_runs = static_cast<int>(before_at.passing.size());
        c.baseline_failures = baseline_at.failures;
        c.baseline_median_speedup = baseline_at.median_speedup;
        c.runs = static_cast<int>(after_at.passing.size());
        c.failures = at.failures;
        c.median_speedup = at.median_speedup;
        c.noisy = noisy;
        const sample before_speedups = logarithms_of(before_at, &log_entry::speedup);
        const sample after_speedups = logarithms_of(after_at, &log_entry::speedup);
        if (paired) {
            const std::vector<std::size_t> at_size{i};
            const sample differences = sample::numbers_among(differences_within_rounds(
                before, after, *paired, &log_entry::speedup, at_size));
            pair_counts[i] = differences.size();
            pair_spreads[i] = winsorized_deviation(differences);
            const auto within_rounds = [&](double log_entry::*value) {
                return change_of(before, after, paired, at_size, value, result.size_confidence);
            };
            record_change(within_rounds(&log_entry::speedup), c);
            record_time_change(within_rounds(&log_entry::sequential_seconds), c.sequential_change,
                               c.sequential_change_interval);
            record_time_change(within_rounds(&log_entry::parallel_seconds), c.parallel_change,
                               c.parallel_change_interval);
        } else {
            record_change(changed(before_speedups, after_speedups, result.size_confidence), c);
            record_time_change(changed(logarithms_of(before_at, &log_entry::sequential_seconds),
                                       logarithms_of(after_at, &log_entry::sequential_seconds),
                                       result.size_confidence),
                               c.sequential_change, c.sequential_change_interval);
            record_time_change(changed(logarithms_of(before_at, &log_entry::parallel_seconds),
                                       logarithms_of(after_at, &log_entry::parallel_seconds),
                                       result.size_confidence),
                               c.parallel_change, c.parallel_change_interval);
        }
        const double m = static_cast<double>(before_speedups.size());
        const double n = static_cast<double>(after_speedups.size());
        spreads.push_back(std::sqrt(((m - 1) * std::pow(winsorized_deviation(before_speedups), 2) +
                                     (n - 1) * std::pow(winsorized_deviation(after_speedups), 2)) /
                                    (m + n - 2)));
        p_values.push_back(c.p_value);
        result.sizes.push_back(c);
    }

    const std::vector<double> adjusted = holm_adjusted(p_values);
    result.largest_detectable_drop = result.largest_detectable_rise = none;
    std::vector<double> drops;
    std::vector<double> rises;
    for (std::size_t i = 0; i < result.sizes.size(); ++i) {
        size_comparison& c = result.sizes[i];
        c.p_holm = adjusted[i];
        c.outcome = judge_change(c.change_interval, noise);
        if (!c.change_interval) continue;
        const detectable_changes x =
            paired ? detectable_paired_changes(pair_counts[i], pair_spreads[i], result.family, noise)
                   : detectable_changes_of(static_cast<std::size_t>(c.baseline_runs),
                                           static_cast<std::size_t>(c.runs), spreads[i],
                                           result.family, noise);
        drops.push_back(x.drop);
        rises.push_back(x.rise);
        // Both grow with the same reach on the logarithms: one size is the
        // least sensitive either way.
        if (!(x.drop <= result.largest_detectable_drop)) {
            result.largest_detectable_drop = x.drop;
            result.largest_detectable_rise = x.rise;
            result.least_sensitive_size = c.size;
        }
    }

    // A size whose runs' spread is no number (an infinite value among them)
    // has no such change; the others' median still stands.
    result.detectable_drop = median(sample::numbers_among(drops));
    result.detectable_rise = median(sample::numbers_among(rises));
    // The spread seen also where the runs are still too few for an interval,
    // for the runs a log would need (stats/power.h).
    // Paired, the spread of the differences within rounds, which the
    // rounds needed rest on.
    std::vector<double> seen;
    for (std::size_t i = 0; i < result.sizes.size(); ++i) {
        const size_comparison& c = result.sizes[i];
        const double spread = paired ? pair_spreads[i] : spreads[i];
        const bool two = paired ? pair_counts[i] > 1 : c.baseline_runs > 1 && c.runs > 1;
        if (two && std::isfinite(spread)) seen.push_back(spread);
    }
    result.seen_spread = median(seen);

    const std::vector<std::size_t> chosen = headline_sizes_of(before_passed, after_passed, sizes);
    for (const std::size_t s : chosen) result.headline_sizes.push_back(log.samples.sizes[s].size);
    result.headline = compare_headline(before, after, chosen, paired, result.headline_confidence);
    result.headline.outcome = judge_change(result.headline.change_interval, noise);
    result.headline.noisy = noisy;
    for (const size_comparison& c : result.sizes) {
        result.headline.baseline_failures += c.baseline_failures;
        result.headline.failures += c.failures;
    }
    return result;
}

}  // namespace

log_comparison compare_logs(const compared_log& baseline, const compared_log& log, double noise,
                            std::size_t logs_compared) {
    return compare_in_family(baseline, log, noise,
                             sizes_in_both(baseline, log) * std::max<std::size_t>(logs_compared, 1),
                             1);
}

std::vector<log_comparison> compare_with_baseline(const compared_log& baseline,
                                                  const std::vector<compared_log>& logs,
                                                  double noise) {
    // One family over every size of every log compared.
    std::size_t family = 0;
    for (const compared_log& log : logs) family += sizes_in_both(baseline, log);
    std::vector<log_comparison> comparisons;
    comparisons.reserve(logs.size());
    for (const compared_log& log : logs) {
        comparisons.push_back(compare_in_family(baseline, log, noise, family, logs.size()));
    }
    // Holm over the same family: all the logs' p-values at once.
    std::vector<double> p_values;
    for (const log_comparison& c : comparisons) {
        for (const size_comparison& at : c.sizes) p_values.push_back(at.p_value);
    }
    const std::vector<double> adjusted = holm_adjusted(p_values);
    std::size_t next = 0;
    for (log_comparison& c : comparisons) {
        for (size_comparison& at : c.sizes) at.p_holm = adjusted[next++];
    }
    return comparisons;
}

comparison_totals total_comparison(const std::vector<size_comparison>& comparisons) {
    comparison_totals t;
    for (const size_comparison& c : comparisons) {
        switch (c.outcome) {
            case verdict::higher:
                ++t.higher;
                break;
            case verdict::lower:
                ++t.lower;
                break;
            case verdict::unchanged:
                ++t.unchanged;
                break;
            case verdict::within_noise:
                ++t.within_noise;
                break;
            case verdict::inconclusive:
                ++t.inconclusive;
                break;
            case verdict::too_few_runs:
                ++t.too_few_runs;
                break;
        }
    }
    return t;
}



