#include "libsortlog/text/table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <ostream>
#include <string>

#include "libsortlog/format/fixed_text.h"
#include "libsortlog/format/labels.h"
#include "libsortlog/model/suspects.h"
#include "libsortlog/stats/intervals.h"

namespace {

// Right-aligned in a column, with at least one blank before it.
void put(std::ostream& out, int width, const std::string& text) {
    out << std::string(text.size() < static_cast<std::size_t>(width)
                           ? static_cast<std::size_t>(width) - text.size()
                           : 1,
                       ' ')
        << text;
}

// Fixed-point, or "-" where there is no value.
void put_number(std::ostream& out, int width, int precision, double value) {
    put(out, width, std::isnan(value) ? "-" : fixed_text(value, precision));
}

// " [1.80, 1.86]" after the median, padded to a column; " -" for none.
void put_interval(std::ostream& out, const std::optional<interval>& range) {
    const std::string text =
        range ? '[' + fixed_text(range->low, 2) + ", " + fixed_text(range->high, 2) + ']' : "-";
    out << ' ' << text << std::string(text.size() < 12 ? 12 - text.size() : 0, ' ');
}

}  // namespace

void write_table(std::ostream& out, const log_summary& summary, const ideal_speedup& ideal) {
    const suspect_share& share = summary.suspects_share;
    // The interval beside the median says how far the median could move; the
    // interquartile spread says how the runs scatter, which one wild run
    // cannot inflate as it does a standard deviation; min and max, which
    // show only the wildest runs, are left to the chart and --csv.
    out << ideal_statement(ideal) << '\n';
    if (const std::string note = ideal_misfit_note(ideal, "the log"); !note.empty()) {
        out << note << '\n';
    }
    out << "                      median seconds           median speedup    spread  suspect\n"
           "    size  runs fails  sequential  parallel   and "
        << percent_label(confidence_level) << " interval     iqr %  entries\n";
    int noisy_sizes = 0;
    int measured_sizes = 0;
    // The fewest samples of a size that has some but no interval yet.
    int fewest_samples = std::numeric_limits<int>::max();
    for (const size_summary& s : summary.sizes) {
        char counts[64];
        std::snprintf(counts, sizeof counts, "%8d %5d %5d", s.size, s.runs, s.failures);
        out << counts;
        put_number(out, 12, 6, s.median_sequential_seconds);
        put_number(out, 10, 6, s.median_parallel_seconds);
        put_number(out, 7, 2, s.median_speedup);
        put_interval(out, s.median_interval);
        // One run has no spread: 0.0 would read as perfectly steady.
        const int samples = s.runs - s.failures;
        put_number(out, 7, 1,
                   samples > 1 ? s.speedup_spread * 100 : std::numeric_limits<double>::quiet_NaN());
        put(out, 9, std::to_string(s.suspects));
        out << '\n';
        if (s.runs > s.failures || s.suspects > 0) ++measured_sizes;
        if (noisy(s)) ++noisy_sizes;
        if (samples > 0 && !s.median_interval) fewest_samples = std::min(fewest_samples, samples);
    }
    const auto needed = static_cast<int>(fewest_for_a_median_interval());
    if (fewest_samples < needed) {
        out << "Intervals need " << needed << " runs at a size: " << needed - fewest_samples
            << " more.\n";
    }
    if (noisy_sizes > 0) {
        out << "Noisy at " << noisy_sizes << " of " << measured_sizes << " sizes: spread over "
            << std::lround(noisy_variation * 100) << " % or suspect entries.\n";
    }
    if (worth_a_warning(share)) out << "Warning: " << suspect_share_text(share) << ".\n";
    if (summary.rules.exclude_suspect && share.suspects > 0) {
        out << "Suspect entries are left out of every figure (--exclude-suspect).\n";
    }
}
