/*
 * Builds the scaling figures from logs made at rising CPU counts. For each size of the first log's
 * series, it collects every log's passing parallel times, fits them together with scaling_of, and
 * turns the fit into per-count figures (relative speedup, efficiency, Karp-Flatt fraction) and the
 * size's serial fraction and limit. The median speedup and its interval come from each log's own
 * summary at the same size index, so every log must share that series.
 */
#include "libsortlog/model/scaling.h"

#include <cmath>
#include <limits>

#include "libsortlog/stats/amdahl.h"

namespace {

constexpr double no_value = std::numeric_limits<double>::quiet_NaN();

// Only counts above 1 take part, since 1 CPU has no Karp-Flatt fraction, and at least three must
// remain. The rise must be strict, and a NaN stops it: 0.05, 0.07, 0.10 rises, while 0.05, 0.05,
// 0.10 does not.
bool rises_at_every_step(const std::vector<count_scaling>& counts) {
    std::vector<double> fractions;
    for (const count_scaling& c : counts) {
        if (c.cpus > 1) fractions.push_back(c.karp_flatt);
    }
    if (fractions.size() < 3) return false;
    for (std::size_t i = 1; i < fractions.size(); ++i) {
        if (!(fractions[i] > fractions[i - 1])) return false;
    }
    return true;
}

}  // namespace

scaling_result scaling_of_logs(const std::vector<scaling_log>& logs) {
    scaling_result result;
    result.resamples = default_resamples;
    result.seed = default_bootstrap_seed;
    std::vector<double> counts;
    for (const scaling_log& log : logs) {
        result.cpus.push_back(log.cpus);
        result.run_records_notes.push_back(log.samples.run_records_notes);
        counts.push_back(log.cpus);
    }
    // With no logs there are no sizes to read, and the loop below needs logs.front().
    if (logs.empty()) return result;
    const std::size_t sizes = logs.front().samples.sizes.size();
    for (std::size_t i = 0; i < sizes; ++i) {
        size_scaling size;
        size.size = logs.front().samples.sizes[i].size;
        std::vector<std::vector<double>> times;
        for (const scaling_log& log : logs) {
            std::vector<double> parallel;
            for (const log_entry& e : log.samples.sizes[i].passing) {
                parallel.push_back(e.parallel_seconds);
            }
            times.push_back(std::move(parallel));
        }
        const scaling_fit fit = scaling_of(counts, times, result.resamples, result.seed);
        for (std::size_t c = 0; c < logs.size(); ++c) {
            const size_summary& s = logs[c].summary.sizes[i];
            count_scaling figures;
            figures.cpus = logs[c].cpus;
            figures.runs = times[c].size();
            figures.median_speedup = s.median_speedup;
            figures.speedup_interval = s.median_interval;
            figures.relative = fit.relative[c];
            figures.relative_interval = fit.relative_intervals[c];
            // For example, a relative speedup of 3.2 at 4 CPUs gives an efficiency of 0.8.
            figures.efficiency = fit.relative[c] / logs[c].cpus;
            figures.karp_flatt = karp_flatt(fit.relative[c], logs[c].cpus);
            size.counts.push_back(figures);
        }
        size.serial_fraction = fit.fraction;
        size.fraction_interval = fit.fraction_interval;
        // A fraction of 0.05 allows at most 20; a fraction that is 0, negative or NaN gives no
        // limit.
        size.limit = fit.fraction > 0 ? 1.0 / fit.fraction : no_value;
        size.karp_flatt_rises = rises_at_every_step(size.counts);
        result.sizes.push_back(std::move(size));
    }
    return result;
}
