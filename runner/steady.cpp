/*
 * Judges whether a log has run long enough: summary_of_log loads and summarises it, steadiness_of
 * finds the size whose median interval is widest relative to its median, and steady_within
 * compares that width with a fraction.
 */
#include "runner/steady.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "common/series.h"
#include "libsortlog/model/log_input.h"

steadiness steadiness_of(const log_summary& summary) {
    const double none = std::numeric_limits<double>::infinity();
    steadiness s{none, 0};
    for (const size_summary& at : summary.sizes) {
        if (std::isnan(at.median_speedup)) continue;
        double width = none;
        if (at.median_interval && at.median_speedup > 0) {
            // E.g. median 2.0 with interval 1.8 to 2.3 gives max(0.3, 0.2) / 2.0 = 0.15.
            width = std::max(at.median_interval->high - at.median_speedup,
                             at.median_speedup - at.median_interval->low) /
                    at.median_speedup;
        }
        // An infinite speedup makes inf - inf: no width to go by.
        if (std::isnan(width)) width = none;
        // Widths can be infinite and inf > inf is false, so only the widest_size test lets the
        // first size be recorded.
        if (s.widest_size == 0 || width > s.widest) {
            s.widest = width;
            s.widest_size = at.size;
        }
    }
    return s;
}

bool steady_within(const steadiness& s, double fraction) { return s.widest <= fraction; }

log_summary summary_of_log(const std::string& path) {
    log_samples samples;
    std::ostringstream unsaid;
    if (!load_log(path, series_sizes(), unsaid, samples).readable) return {};
    return summarise(samples);
}
