// Simulates sortlog --scaling's fit of Amdahl's serial fraction on made-up
// parallel times, to count how often its 95 % bootstrap interval holds the
// true fraction: a count of outcomes, never a timing.
//
// usage: scaling_simulation [CASES [SEED]]   (1000 cases, seed 1 unless given)
//
// In each case the parallel sort's time at p CPUs is T1 (f + (1 - f)/p),
// Amdahl's law with the cell's true f, times log-normal noise whose
// coefficient of variation is the cell's spread, drawn anew for every run,
// so that the median times follow the law exactly (T1 = 1: the fit does not
// depend on it). scaling_of fits f to the case's runs and bootstraps its
// interval as sortlog does (its resamples and its fixed seed). The cells:
// the counts 1,2 (a 2-CPU machine) and 1,2,4,8; 3, 6, 10 and 30 runs a
// count; a spread of 2, 5 and 10 %; a true f of 0.05, 0.2, 0.5 and 0.9.
// Printed as a Markdown table, a row per cell over CASES cases: the share of
// intervals holding the true f, of those missing it low (lying wholly below
// it) and high (wholly above it); their median width; and the bias, the mean
// of the fitted f less the true f. The same CASES and SEED give the same
// table: each cell's noise is drawn from an mt19937_64 of its own, seeded by
// SEED and the cell's place, by a Box-Muller of its own rather than the
// library's distributions.

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "libsortlog/stats/amdahl.h"

namespace {

constexpr const char* usage =
    "usage: scaling_simulation [CASES [SEED]]\n"
    "Fits Amdahl's serial fraction to CASES (default 1000) made-up cases per cell,\n"
    "times following Amdahl's law under log-normal noise, drawn from SEED (default 1);\n"
    "prints per cell (CPU counts, runs per count, spread, true f) as a Markdown table\n"
    "how often the 95% bootstrap interval holds the true f, lies below or above it,\n"
    "its median width and the mean error of the fitted f.\n";

constexpr double pi = 3.14159265358979323846;

// A uniform value in (0, 1) from the generator's top 53 bits.
double open_unit(std::mt19937_64& random) {
    return (static_cast<double>(random() >> 11) + 0.5) * 0x1.0p-53;
}

// A standard normal value, by Box-Muller: the same on every standard library.
double standard_normal(std::mt19937_64& random) {
    const double u = open_unit(random);
    const double v = open_unit(random);
    return std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * pi * v);
}

struct cell {
    std::vector<double> counts;
    std::size_t runs = 0;
    double spread = 0.0;  // coefficient of variation of the noise
    double fraction = 0.0;
};

struct outcome {
    long held = 0;
    long below = 0;  // the interval lies wholly below the true f
    long above = 0;  // wholly above it
    std::vector<double> widths;
    double error_sum = 0.0;
};

outcome simulate(const cell& c, long cases, std::mt19937_64& random) {
    const double sigma = std::sqrt(std::log1p(c.spread * c.spread));
    outcome o;
    std::vector<std::vector<double>> times(c.counts.size());
    for (long i = 0; i < cases; ++i) {
        for (std::size_t k = 0; k < c.counts.size(); ++k) {
            const double p = c.counts[k];
            const double law = c.fraction + (1.0 - c.fraction) / p;
            times[k].clear();
            for (std::size_t r = 0; r < c.runs; ++r) {
                times[k].push_back(law * std::exp(sigma * standard_normal(random)));
            }
        }
        // Every interval formed, also of fewer runs than sortlog prints one
        // for: the table shows why it does not.
        const scaling_fit fit = scaling_of(c.counts, times, default_resamples,
                                           default_bootstrap_seed, 1);
        o.error_sum += fit.fraction - c.fraction;
        if (!fit.fraction_interval) continue;  // counted neither held nor missed
        const interval& range = *fit.fraction_interval;
        if (range.high < c.fraction) {
            ++o.below;
        } else if (range.low > c.fraction) {
            ++o.above;
        } else {
            ++o.held;
        }
        o.widths.push_back(range.high - range.low);
    }
    return o;
}

double median_of(std::vector<double> values) {
    if (values.empty()) return std::nan("");
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string counts_text(const std::vector<double>& counts) {
    std::string text;
    for (const double p : counts) {
        if (!text.empty()) text += ",";
        text += std::to_string(static_cast<int>(p));
    }
    return text;
}

bool number(const char* text, double& value) {
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text, &end);
    return end != text && *end == '\0' && errno == 0 && std::isfinite(value);
}

}  // namespace

int main(int argc, char** argv) {
    double cases = 1000;
    double seed = 1;
    if (argc > 3 || (argc >= 2 && !number(argv[1], cases)) ||
        (argc == 3 && !number(argv[2], seed)) || cases < 1 || seed < 0) {
        std::fputs(usage, stderr);
        return 2;
    }
    const long count = static_cast<long>(cases);

    std::printf("Amdahl's serial fraction f, %ld cases a cell, seed %.0f; bootstrap of %u "
                "resamples, seed %llu\n\n",
                count, seed, default_resamples,
                static_cast<unsigned long long>(default_bootstrap_seed));
    std::printf("| CPUs | runs | spread | true f | coverage %% | missed low %% | missed high %% "
                "| median width | bias |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    std::uint64_t cell_index = 0;
    const std::vector<std::vector<double>> count_sets = {{1, 2}, {1, 2, 4, 8}};
    // 3 runs a count shows what too few runs do to the interval (sortlog
    // prints none under 6).
    const std::vector<std::size_t> run_counts = {3, 6, 10, 30};
    for (const std::vector<double>& counts : count_sets) {
        for (const std::size_t runs : run_counts) {
            for (const double spread : {0.02, 0.05, 0.10}) {
                for (const double fraction : {0.05, 0.2, 0.5, 0.9}) {
                    const cell c{counts, runs, spread, fraction};
                    // Each cell its own stream, so that its figures do not
                    // depend on the cells before it.
                    std::seed_seq cell_seed{static_cast<std::uint64_t>(seed), ++cell_index};
                    std::mt19937_64 random(cell_seed);
                    const outcome o = simulate(c, count, random);
                    const double all = static_cast<double>(count);
                    std::printf("| %s | %zu | %.0f%% | %.2f | %.1f | %.1f | %.1f | %.3f | %+.4f |",
                                counts_text(counts).c_str(), runs, spread * 100, fraction,
                                100.0 * static_cast<double>(o.held) / all,
                                100.0 * static_cast<double>(o.below) / all,
                                100.0 * static_cast<double>(o.above) / all,
                                median_of(o.widths), o.error_sum / all);
                    std::printf("\n");
                    std::fflush(stdout);
                }
            }
        }
    }
    return 0;
}
