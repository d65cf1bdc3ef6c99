#include "runner/steady.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "common/series.h"
#include "libsortlog/model/log_input.h"

steadiness steadiness_of(const log_summary& summary) {
    steadiness s;
    s.widest = std::numeric_limits<double>::quiet_NaN();
    for (const size_summary& at : summary.sizes) {
        if (std::isnan(at.median_speedup)) continue;
        double width = std::numeric_limits<double>::infinity();
        if (at.median_interval && at.median_speedup > 0) {
            width = std::max(at.median_interval->high - at.median_speedup,
                             at.median_speedup - at.median_interval->low) /
                    at.median_speedup;
        }
        if (std::isnan(s.widest) || width > s.widest) {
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
