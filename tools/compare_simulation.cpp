// Simulates sortlog --compare on made-up pairs of logs, to count how often
// an interval misses the truth, how often a verdict is false and how often a
// real change is found: a count of outcomes, never a timing.
//
// usage: compare_simulation BASELINE_RUNS RUNS CV CHANGE PAIRS [SEED [SPREAD_RATIO [DRIFT]]]
//
// Each pair is two logs of the size series whose speedups are log-normal,
// the baseline's with a coefficient of variation CV (0.02 for 2 %), the
// log's with CV times SPREAD_RATIO (1 unless given) and changed by CHANGE
// (0.015 for +1.5 %) at every size. Each method forms every size's interval
// of the change at the simultaneous level over the sizes, reads the verdict
// from it against the band, and forms the headline's interval (each run's
// geometric mean over the sizes) at 95 %. Printed per method: the share of
// pairs with a higher or lower verdict at any size against the truth (a
// change inside the band called higher or lower, or one in the wrong
// direction); of pairs where some size's interval misses the true change;
// of pairs where the headline's does; and of sizes, and of headlines,
// called in the true direction.
//
// With DRIFT (0 included) both logs come from one sortrun session: as many
// rounds as runs (BASELINE_RUNS must equal RUNS), each round a run of each,
// and in round r the machine's drift, a log-normal factor of variation
// DRIFT drawn once per round, multiplies both runs' speedups at every size.
// sortlog then pairs the runs by round (one-sample t interval of each
// round's difference); the tool counts that, the same differences' t
// interval taken directly, and Welch's interval on the same data (each log
// as if from a session of its own). Failed runs are not simulated. At a
// DRIFT of 0 the logs are the draws made without DRIFT, so that Welch's
// counts match an unpaired run's of the same runs and seed.

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "common/series.h"
#include "libsortlog/compare/compare.h"
#include "libsortlog/model/summary.h"
#include "libsortlog/stats/hodges_lehmann.h"
#include "libsortlog/stats/mann_whitney.h"
#include "libsortlog/stats/multiple_testing.h"
#include "libsortlog/stats/one_sample_t.h"
#include "libsortlog/stats/student_t.h"
#include "libsortlog/stats/yuen_welch.h"

namespace {

constexpr const char* usage =
    "usage: compare_simulation BASELINE_RUNS RUNS CV CHANGE PAIRS [SEED [SPREAD_RATIO [DRIFT]]]\n"
    "Compares PAIRS made-up pairs of logs of BASELINE_RUNS and RUNS runs, speedups\n"
    "log-normal with variation CV in the baseline and CV * SPREAD_RATIO (default 1)\n"
    "in the log, the log's changed by CHANGE at every size; prints per method the\n"
    "share of pairs with a false higher or lower verdict, with a size's interval\n"
    "or the headline's missing the true change, and of sizes and headlines where\n"
    "the change was found. With DRIFT, the logs are of one session, a run of each\n"
    "in every round (BASELINE_RUNS = RUNS), and each round's speedups share a\n"
    "log-normal drift of variation DRIFT; the comparison is then paired by round.\n";

// Per run, the logarithm of its speedup at each size.
using made_up_log = std::vector<std::vector<double>>;

// The deviation of the logarithms of log-normal values of variation cv.
double log_deviation(double cv) { return std::sqrt(std::log(1 + cv * cv)); }

// drift: per run, the logarithm of its round's drift factor; empty for none.
made_up_log made_up(std::size_t runs, double cv, double change, const std::vector<double>& drift,
                    std::mt19937_64& random) {
    const std::size_t sizes = series_sizes().size();
    std::normal_distribution<double> noise(0.0, log_deviation(cv));
    made_up_log log(runs, std::vector<double>(sizes));
    for (std::size_t r = 0; r < runs; ++r) {
        const double shift = drift.empty() ? 0.0 : drift[r];
        for (double& value : log[r]) value = std::log(1.8 * (1 + change)) + shift + noise(random);
    }
    return log;
}

// Each round's drift, the logarithm of a log-normal factor of variation
// cv. None drawn at 0, so that the logs are the draws of an unpaired run.
std::vector<double> drift_of_rounds(std::size_t rounds, double cv, std::mt19937_64& random) {
    std::vector<double> drift(rounds, 0.0);
    if (cv == 0) return drift;
    std::normal_distribution<double> factor(0.0, log_deviation(cv));
    for (double& d : drift) d = factor(random);
    return drift;
}

// The log as sortlog reads one, for sortlog's own comparison; with a
// session, as runs.jsonl beside it tells it: run r made in round r + 1.
log_samples samples_of(const made_up_log& log, const std::string& session) {
    const std::vector<int> sizes = series_sizes();
    log_samples samples;
    samples.run_count = log.size();
    if (!session.empty()) {
        samples.session = session;
        for (std::size_t run = 0; run < log.size(); ++run) {
            samples.run_rounds.push_back(static_cast<unsigned>(run + 1));
        }
    }
    for (const int size : sizes) samples.sizes.push_back({size, {}, {}, {}, {}, {}, {}});
    for (std::size_t run = 0; run < log.size(); ++run) {
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            log_entry e;
            e.run = static_cast<std::uint32_t>(run);
            e.position = static_cast<std::uint16_t>(i);
            e.speedup = std::exp(log[run][i]);
            e.sequential_seconds = 1.0;
            e.parallel_seconds = 1.0 / e.speedup;
            samples.sizes[i].passing.push_back(e);
        }
    }
    return samples;
}

std::vector<double> at_size(const made_up_log& log, std::size_t size) {
    std::vector<double> values;
    for (const std::vector<double>& run : log) values.push_back(run[size]);
    return values;
}

std::vector<double> geometric_means(const made_up_log& log) {
    std::vector<double> means;
    for (const std::vector<double>& run : log) {
        double sum = 0.0;
        for (const double v : run) sum += v;
        means.push_back(sum / static_cast<double>(run.size()));
    }
    return means;
}

// An interval of the change of the logarithms from before to after, each
// log's values in the order of its runs (of its rounds, when paired).
using interval_method = std::function<std::optional<interval>(
    const std::vector<double>&, const std::vector<double>&, double confidence)>;

std::optional<interval> shift_interval(const sample& before, const sample& after,
                                       double confidence) {
    const u_test test = mann_whitney_u(before, after, confidence);
    return hodges_lehmann(before, after, test.interval_rank).range;
}

interval_method yuen_welch_trimming(double trim) {
    return [trim](const sample& before, const sample& after, double confidence) {
        return yuen_welch(before, after, confidence, trim).range;
    };
}

// Welch's interval at Welch-Satterthwaite's own degrees of freedom, as the
// comparison formed it before they were guarded (yuen_welch.h): the cells
// where that missed its level stay in view beside the guarded one.
std::optional<interval> welch_own_degrees(const sample& before, const sample& after,
                                          double confidence) {
    const trimmed_mean a = trimmed_mean_of(before, 0.0);
    const trimmed_mean b = trimmed_mean_of(after, 0.0);
    const double squared_error = a.squared_error + b.squared_error;
    if (a.kept < 2 || b.kept < 2 || !(squared_error > 0)) return std::nullopt;
    const double df = squared_error * squared_error /
                      (a.squared_error * a.squared_error / static_cast<double>(a.kept - 1) +
                       b.squared_error * b.squared_error / static_cast<double>(b.kept - 1));
    const double reach = -student_t_quantile((1 - confidence) / 2, df) * std::sqrt(squared_error);
    const double difference = b.mean - a.mean;
    return interval{difference - reach, difference + reach};
}

// Paired by round: the t interval of each round's difference.
std::optional<interval> paired_interval(const std::vector<double>& before,
                                        const std::vector<double>& after, double confidence) {
    std::vector<double> differences;
    for (std::size_t r = 0; r < after.size(); ++r) differences.push_back(after[r] - before[r]);
    return one_sample_t(differences, confidence).range;
}

std::optional<interval> relative(const std::optional<interval>& logs) {
    if (!logs) return std::nullopt;
    return interval{std::exp(logs->low) - 1, std::exp(logs->high) - 1};
}

struct tally {
    const char* name;
    long false_verdicts = 0;  // pairs
    long size_misses = 0;     // pairs
    long headline_misses = 0;
    long sizes_found = 0;  // sizes
    long headlines_found = 0;
};

bool number(const char* text, double& value) {
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text, &end);
    return end != text && *end == '\0' && errno == 0 && std::isfinite(value);
}

// The truth a pair was made with, and what each outcome is against it.
struct truth {
    double band = default_noise_band;
    double change = 0.0;  // relative
    double logs() const { return std::log1p(change); }
    // Inside the band, neither higher nor lower is right.
    bool wrong(verdict v) const {
        return (v == verdict::higher && !(change > band)) ||
               (v == verdict::lower && !(change < -band));
    }
    bool found(verdict v) const {
        return (v == verdict::higher && change > band) || (v == verdict::lower && change < -band);
    }
    bool missed_by(const std::optional<interval>& logs_interval) const {
        return logs_interval && (logs() < logs_interval->low || logs() > logs_interval->high);
    }
};

// sortlog's own comparison of the pair, counted.
void count(const log_comparison& c, const truth& t, tally& counts) {
    const auto logs_of = [](const std::optional<interval>& relative_change) {
        if (!relative_change) return relative_change;
        return std::optional<interval>(
            interval{std::log1p(relative_change->low), std::log1p(relative_change->high)});
    };
    bool wrong_here = false;
    bool missed_here = false;
    for (const size_comparison& at : c.sizes) {
        wrong_here = wrong_here || t.wrong(at.outcome);
        missed_here = missed_here || t.missed_by(logs_of(at.change_interval));
        counts.sizes_found += t.found(at.outcome) ? 1 : 0;
    }
    counts.false_verdicts += wrong_here ? 1 : 0;
    counts.size_misses += missed_here ? 1 : 0;
    counts.headline_misses += t.missed_by(logs_of(c.headline.change_interval)) ? 1 : 0;
    counts.headlines_found += t.found(c.headline.outcome) ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    double m = 0;
    double n = 0;
    double cv = 0;
    double change = 0;
    double pairs = 0;
    double seed = 1;
    double ratio = 1;
    double drift = 0;
    const bool one_session = argc == 9;
    if (argc < 6 || argc > 9 || !number(argv[1], m) || !number(argv[2], n) ||
        !number(argv[3], cv) || !number(argv[4], change) || !number(argv[5], pairs) ||
        (argc >= 7 && !number(argv[6], seed)) || (argc >= 8 && !number(argv[7], ratio)) ||
        (one_session && (!number(argv[8], drift) || m != n)) || m < 1 || n < 1 || cv < 0 ||
        pairs < 1 || change <= -1 || ratio < 0 || drift < 0) {
        std::fputs(usage, stderr);
        return 2;
    }
    std::mt19937_64 random(static_cast<unsigned long long>(seed));
    const truth t{default_noise_band, change};

    std::vector<std::pair<tally, interval_method>> methods{
        {{"Hodges-Lehmann, Mann-Whitney"}, shift_interval},
        {{"Yuen-Welch, 20% trimmed"}, yuen_welch_trimming(0.2)},
        {{"Yuen-Welch, 10% trimmed"}, yuen_welch_trimming(0.1)},
        {{"Welch, Welch's own df"}, welch_own_degrees},
        {{"Welch, guarded df"}, yuen_welch_trimming(0.0)},
    };
    if (one_session) methods.push_back({{"paired t, within rounds"}, paired_interval});
    // Of one session, sortlog pairs the runs; the same logs each from a
    // session of its own give its Welch comparison of the same draws.
    tally sortlog{one_session ? "sortlog --compare, Welch" : "sortlog --compare"};
    tally sortlog_paired{"sortlog --compare, paired"};

    const std::size_t sizes = series_sizes().size();
    const double size_level = simultaneous_confidence(sizes);
    const auto runs_of = [](double count) { return static_cast<std::size_t>(count); };
    for (long pair = 0; pair < static_cast<long>(pairs); ++pair) {
        const std::vector<double> rounds =
            one_session ? drift_of_rounds(runs_of(n), drift, random) : std::vector<double>{};
        const made_up_log before = made_up(runs_of(m), cv, 0, rounds, random);
        const made_up_log after = made_up(runs_of(n), cv * ratio, change, rounds, random);
        for (auto& [counts, method] : methods) {
            bool wrong_here = false;
            bool missed_here = false;
            for (std::size_t s = 0; s < sizes; ++s) {
                const std::optional<interval> logs =
                    method(at_size(before, s), at_size(after, s), size_level);
                const verdict v = judge_change(relative(logs), t.band);
                wrong_here = wrong_here || t.wrong(v);
                missed_here = missed_here || t.missed_by(logs);
                counts.sizes_found += t.found(v) ? 1 : 0;
            }
            const std::optional<interval> headline =
                method(geometric_means(before), geometric_means(after), confidence_level);
            counts.false_verdicts += wrong_here ? 1 : 0;
            counts.size_misses += missed_here ? 1 : 0;
            counts.headline_misses += t.missed_by(headline) ? 1 : 0;
            counts.headlines_found += t.found(judge_change(relative(headline), t.band)) ? 1 : 0;
        }
        // sortlog's own comparison, through the logs as it reads them.
        const auto compared = [&](const std::string& session) {
            const log_samples before_samples = samples_of(before, session);
            const log_samples after_samples = samples_of(after, session);
            const log_summary before_summary = summarise(before_samples);
            const log_summary after_summary = summarise(after_samples);
            return compare_logs({before_samples, before_summary}, {after_samples, after_summary},
                                t.band);
        };
        count(compared(""), t, sortlog);
        if (one_session) {
            const log_comparison c = compared("simulated/1");
            if (!c.paired_by_round) {
                std::fputs("compare_simulation: sortlog did not pair the runs by round\n", stderr);
                return 1;
            }
            count(c, t, sortlog_paired);
        }
    }

    const double all = pairs;
    if (one_session) {
        std::printf("%g rounds of one session, cv %g against %g, drift %g, change %+g, "
                    "%ld pairs, band %g\n",
                    n, cv, cv * ratio, drift, change, static_cast<long>(pairs), t.band);
    } else {
        std::printf("%g against %g runs, cv %g against %g, change %+g, %ld pairs, band %g\n", m,
                    n, cv, cv * ratio, change, static_cast<long>(pairs), t.band);
    }
    std::printf("%-30s %8s %8s %8s %8s %8s\n", "method", "false", "miss", "miss_all", "found",
                "found_all");
    methods.push_back({sortlog, nullptr});
    if (one_session) methods.push_back({sortlog_paired, nullptr});
    for (const auto& [counts, method] : methods) {
        std::printf("%-30s %8.4f %8.4f %8.4f %8.4f %8.4f\n", counts.name,
                    static_cast<double>(counts.false_verdicts) / all,
                    static_cast<double>(counts.size_misses) / all,
                    static_cast<double>(counts.headline_misses) / all,
                    static_cast<double>(counts.sizes_found) /
                        (all * static_cast<double>(sizes)),
                    static_cast<double>(counts.headlines_found) / all);
    }
    return 0;
}
