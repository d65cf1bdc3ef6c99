#include "libsortlog/compare/compare.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>
#include <utility>

#include "libsortlog/stats/descriptive.h"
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

// The change from before to after, both logarithms: the difference of their
// means and its Welch interval at this confidence, relative.
yuen_welch_test changed(const sample& before, const sample& after, double confidence) {
    return yuen_welch(before, after, confidence);
}

// The change of the speedups with its interval and p-value, and those of
// the two times, all at this confidence.
void test_change(const sample& before, const sample& after, double confidence,
                 size_comparison& c) {
    const yuen_welch_test test = changed(before, after, confidence);
    c.change = relative(test.difference);
    c.change_interval = relative(test.range);
    c.p_value = test.range ? test.p_value : none;
}

void test_time_change(const sample& before, const sample& after, double confidence,
                      double& change, std::optional<interval>& range) {
    const yuen_welch_test test = changed(before, after, confidence);
    change = relative(test.difference);
    range = relative(test.range);
}

// The deviation of normal logarithms that spread as much as these do after
// winsorizing (none trimmed: their standard deviation); NaN below two values.
double winsorized_deviation(const sample& logs) {
    return std::sqrt(trimmed_mean_of(logs).winsorized_variance / normal_winsorized_variance());
}

// Which sizes each run told apart passed: all a choice of the headline's
// sizes needs of the runs. Runs that overlapped cannot be told apart: they
// have no means of their own.
struct runs_passed {
    std::size_t runs = 0;
    std::size_t sizes = 0;
    std::vector<bool> passed;  // run by run, size by size

    bool at(std::size_t run, std::size_t size) const { return passed[run * sizes + size]; }
};

runs_passed sizes_passed_by_run(const log_samples& samples) {
    runs_passed r{runs_told_apart(samples), samples.sizes.size(), {}};
    r.passed.assign(r.runs * r.sizes, false);
    for (std::size_t s = 0; s < r.sizes; ++s) {
        for (const log_entry& e : samples.sizes[s].passing) {
            const std::optional<std::size_t> told_apart = told_apart_index(samples.overlaps, e.run);
            if (told_apart) r.passed[*told_apart * r.sizes + s] = true;
        }
    }
    return r;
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
std::vector<std::size_t> headline_sizes_of(const runs_passed& baseline, const runs_passed& log,
                                           std::size_t sizes) {
    const auto passed_by = [sizes](const runs_passed& runs) {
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
    const auto complete_runs = [&order, sizes](const runs_passed& runs) {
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

// Per run told apart that passed every chosen size, the means of the
// logarithms of its speedups and times over them: the logarithms of its
// geometric means, each taken once from the entries, the sizes in order.
struct run_means {
    std::vector<double> speedup;
    std::vector<double> sequential;
    std::vector<double> parallel;
};

run_means geometric_means(const log_samples& samples, const runs_passed& passed,
                          const std::vector<std::size_t>& sizes) {
    std::vector<double> speedup(passed.runs, 0.0);
    std::vector<double> sequential(passed.runs, 0.0);
    std::vector<double> parallel(passed.runs, 0.0);
    for (const std::size_t s : sizes) {
        for (const log_entry& e : samples.sizes[s].passing) {
            const std::optional<std::size_t> r = told_apart_index(samples.overlaps, e.run);
            if (!r) continue;
            speedup[*r] += std::log(e.speedup);
            sequential[*r] += std::log(e.sequential_seconds);
            parallel[*r] += std::log(e.parallel_seconds);
        }
    }
    run_means means;
    const double count = static_cast<double>(sizes.size());
    for (std::size_t r = 0; r < passed.runs; ++r) {
        const bool complete = std::all_of(sizes.begin(), sizes.end(),
                                          [&](std::size_t s) { return passed.at(r, s); });
        if (!complete) continue;
        means.speedup.push_back(speedup[r] / count);
        means.sequential.push_back(sequential[r] / count);
        means.parallel.push_back(parallel[r] / count);
    }
    return means;
}

size_comparison compare_headline(const log_samples& baseline, const runs_passed& baseline_passed,
                                 const log_samples& log, const runs_passed& log_passed,
                                 const std::vector<std::size_t>& sizes, double confidence) {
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
    const run_means before = geometric_means(baseline, baseline_passed, sizes);
    const run_means after = geometric_means(log, log_passed, sizes);
    c.baseline_runs = static_cast<int>(before.speedup.size());
    c.runs = static_cast<int>(after.speedup.size());
    c.baseline_median_speedup = std::exp(median(before.speedup));
    c.median_speedup = std::exp(median(after.speedup));
    test_change(before.speedup, after.speedup, confidence, c);
    c.p_holm = none;
    test_time_change(before.sequential, after.sequential, confidence, c.sequential_change,
                     c.sequential_change_interval);
    test_time_change(before.parallel, after.parallel, confidence, c.parallel_change,
                     c.parallel_change_interval);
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

    std::vector<double> p_values;
    std::vector<double> spreads;  // per size, the pooled winsorized deviation of the logarithms
    for (std::size_t i = 0; i < sizes; ++i) {
        const size_samples& before = baseline.samples.sizes[i];
        const size_samples& after = log.samples.sizes[i];
        const size_summary& baseline_at = baseline.summary.sizes[i];
        const size_summary& at = log.summary.sizes[i];
        size_comparison c;
        c.size = at.size;
        c.baseline_runs = static_cast<int>(before.passing.size());
        c.baseline_failures = baseline_at.failures;
        c.baseline_median_speedup = baseline_at.median_speedup;
        c.runs = static_cast<int>(after.passing.size());
        c.failures = at.failures;
        c.median_speedup = at.median_speedup;
        c.noisy = noisy;
        const sample before_speedups = logarithms_of(before, &log_entry::speedup);
        const sample after_speedups = logarithms_of(after, &log_entry::speedup);
        test_change(before_speedups, after_speedups, result.size_confidence, c);
        test_time_change(logarithms_of(before, &log_entry::sequential_seconds),
                         logarithms_of(after, &log_entry::sequential_seconds),
                         result.size_confidence, c.sequential_change,
                         c.sequential_change_interval);
        test_time_change(logarithms_of(before, &log_entry::parallel_seconds),
                         logarithms_of(after, &log_entry::parallel_seconds),
                         result.size_confidence, c.parallel_change, c.parallel_change_interval);
        const double m = static_cast<double>(before_speedups.size());
        const double n = static_cast<double>(after_speedups.size());
        spreads.push_back(std::sqrt(((m - 1) * std::pow(winsorized_deviation(before_speedups), 2) +
                                     (n - 1) * std::pow(winsorized_deviation(after_speedups), 2)) /
                                    (m + n - 2)));
        p_values.push_back(c.p_value);
        result.sizes.push_back(c);
    }

    const std::vector<double> adjusted = holm_adjusted(p_values);
    result.largest_detectable_change = none;
    std::vector<double> detectable;
    for (std::size_t i = 0; i < result.sizes.size(); ++i) {
        size_comparison& c = result.sizes[i];
        c.p_holm = adjusted[i];
        c.outcome = judge_change(c.change_interval, noise);
        if (!c.change_interval) continue;
        const double x =
            detectable_change(static_cast<std::size_t>(c.baseline_runs),
                              static_cast<std::size_t>(c.runs), spreads[i], result.family, noise);
        detectable.push_back(x);
        if (!(x <= result.largest_detectable_change)) {
            result.largest_detectable_change = x;
            result.least_sensitive_size = c.size;
        }
    }

    // A size whose runs' spread is no number (an infinite value among them)
    // has no such change; the others' median still stands.
    result.detectable_change = median(sample::numbers_among(detectable));
    // The spread seen also where the runs are still too few for an interval,
    // for the runs a log would need (stats/power.h).
    std::vector<double> seen;
    for (std::size_t i = 0; i < result.sizes.size(); ++i) {
        const size_comparison& c = result.sizes[i];
        if (c.baseline_runs > 1 && c.runs > 1 && std::isfinite(spreads[i])) seen.push_back(spreads[i]);
    }
    result.seen_spread = median(seen);

    const runs_passed before = sizes_passed_by_run(baseline.samples);
    const runs_passed after = sizes_passed_by_run(log.samples);
    const std::vector<std::size_t> chosen = headline_sizes_of(before, after, sizes);
    for (const std::size_t s : chosen) result.headline_sizes.push_back(log.samples.sizes[s].size);
    result.headline = compare_headline(baseline.samples, before, log.samples, after, chosen,
                                       result.headline_confidence);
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



