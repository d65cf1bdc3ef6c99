// Simulates sortlog --compare on made-up pairs of logs, to count how often
// its verdicts are false and how often a real change is found: a count of
// outcomes, never a timing.
//
// usage: compare_simulation BASELINE_RUNS RUNS CV CHANGE PAIRS [SEED]
//
// Each pair is two logs of the size series whose speedups are log-normal with
// a coefficient of variation CV (0.02 for 2 %), the second changed by CHANGE
// (0.015 for +1.5 %) at every size. For each pair, sortlog's rule (the
// simultaneous interval) and the former rule (Holm's p < 0.05 and the 95 %
// interval beyond the band) are applied at every size; printed: the share of
// pairs with a higher or lower verdict at any size against the truth (a
// change inside the band called higher or lower, or one in the wrong
// direction), and the share of sizes called in the true direction.

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "common/series.h"
#include "libsortlog/compare/compare.h"
#include "libsortlog/model/summary.h"
#include "libsortlog/stats/hodges_lehmann.h"
#include "libsortlog/stats/mann_whitney.h"

namespace {

constexpr const char* usage =
    "usage: compare_simulation BASELINE_RUNS RUNS CV CHANGE PAIRS [SEED]\n"
    "Compares PAIRS made-up pairs of logs of BASELINE_RUNS and RUNS runs, speedups\n"
    "log-normal with variation CV, the second changed by CHANGE at every size;\n"
    "prints the share of pairs with a false higher or lower verdict, and of sizes\n"
    "where the change was found, by sortlog's rule and by the former one.\n";

log_samples made_up_log(std::size_t runs, double cv, double change, std::mt19937_64& random) {
    const std::vector<int> sizes = series_sizes();
    const double sigma = std::sqrt(std::log(1 + cv * cv));
    std::normal_distribution<double> noise(0.0, sigma);
    log_samples samples;
    samples.run_count = runs;
    for (const int size : sizes) samples.sizes.push_back({size, {}, {}, {}, {}});
    for (std::size_t run = 0; run < runs; ++run) {
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            log_entry e;
            e.run = static_cast<std::uint32_t>(run);
            e.position = static_cast<std::uint32_t>(i);
            e.record.size = sizes[i];
            e.record.speedup = 1.8 * (1 + change) * std::exp(noise(random));
            e.record.sequential_seconds = 1.0;
            e.record.parallel_seconds = 1.0 / e.record.speedup;
            samples.sizes[i].passing.push_back(e);
        }
    }
    return samples;
}

std::vector<double> log_speedups(const size_samples& at) {
    std::vector<double> values;
    for (const log_entry& e : at.passing) values.push_back(std::log(e.record.speedup));
    return values;
}

// The former rule: Holm's p < 0.05 and the 95 % interval beyond the band.
verdict former_verdict(const size_samples& before, const size_samples& after, double p_holm,
                       double noise) {
    const std::vector<double> a = log_speedups(before);
    const std::vector<double> b = log_speedups(after);
    const u_test test = mann_whitney_u(a, b);
    const shift_estimate shift = hodges_lehmann(a, b, test.interval_rank);
    if (!shift.range) return verdict::too_few_runs;
    const double low = std::exp(shift.range->low) - 1;
    const double high = std::exp(shift.range->high) - 1;
    if (p_holm < 0.05 && low > noise) return verdict::higher;
    if (p_holm < 0.05 && high < -noise) return verdict::lower;
    return verdict::inconclusive;
}

bool number(const char* text, double& value) {
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text, &end);
    return end != text && *end == '\0' && errno == 0 && std::isfinite(value);
}

}  // namespace

int main(int argc, char** argv) {
    double m = 0;
    double n = 0;
    double cv = 0;
    double change = 0;
    double pairs = 0;
    double seed = 1;
    if ((argc != 6 && argc != 7) || !number(argv[1], m) || !number(argv[2], n) ||
        !number(argv[3], cv) || !number(argv[4], change) || !number(argv[5], pairs) ||
        (argc == 7 && !number(argv[6], seed)) || m < 1 || n < 1 || cv < 0 || pairs < 1 ||
        change <= -1) {
        std::fputs(usage, stderr);
        return 2;
    }
    std::mt19937_64 random(static_cast<unsigned long long>(seed));
    const double band = default_noise_band;
    // Against the truth: inside the band, neither higher nor lower is right.
    const bool truly_higher = change > band;
    const bool truly_lower = change < -band;
    long false_new = 0;
    long false_old = 0;
    long found_new = 0;
    long found_old = 0;
    long sizes_judged = 0;
    for (long pair = 0; pair < static_cast<long>(pairs); ++pair) {
        const log_samples before = made_up_log(static_cast<std::size_t>(m), cv, 0, random);
        const log_samples after = made_up_log(static_cast<std::size_t>(n), cv, change, random);
        const log_summary before_summary = summarise(before);
        const log_summary after_summary = summarise(after);
        const log_comparison c =
            compare_logs({before, before_summary}, {after, after_summary}, band);
        bool wrong_new = false;
        bool wrong_old = false;
        for (std::size_t i = 0; i < c.sizes.size(); ++i) {
            const verdict now = c.sizes[i].outcome;
            const verdict then =
                former_verdict(before.sizes[i], after.sizes[i], c.sizes[i].p_holm, band);
            const auto wrong = [&](verdict v) {
                return (v == verdict::higher && !truly_higher) ||
                       (v == verdict::lower && !truly_lower);
            };
            const auto found = [&](verdict v) {
                return (v == verdict::higher && truly_higher) ||
                       (v == verdict::lower && truly_lower);
            };
            wrong_new = wrong_new || wrong(now);
            wrong_old = wrong_old || wrong(then);
            found_new += found(now) ? 1 : 0;
            found_old += found(then) ? 1 : 0;
            ++sizes_judged;
        }
        false_new += wrong_new ? 1 : 0;
        false_old += wrong_old ? 1 : 0;
    }
    const double all = pairs;
    std::printf("%g against %g runs, cv %g, change %+g, %ld pairs, band %g\n", m, n, cv, change,
                static_cast<long>(pairs), band);
    std::printf("pairs with a false higher/lower: simultaneous interval %.4f, Holm + 95%% %.4f\n",
                static_cast<double>(false_new) / all, static_cast<double>(false_old) / all);
    std::printf("sizes where the change was found: simultaneous interval %.4f, Holm + 95%% %.4f\n",
                static_cast<double>(found_new) / static_cast<double>(sizes_judged),
                static_cast<double>(found_old) / static_cast<double>(sizes_judged));
    return 0;
}
