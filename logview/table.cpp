#include "table.h"

#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>

#include "fixed_text.h"

namespace {

// Fixed-point in a column, or "-" where there is no value.
void put_number(std::ostream& out, int width, int precision, double value) {
    const std::string text = std::isnan(value) ? "-" : fixed_text(value, precision);
    out << std::string(text.size() < static_cast<std::size_t>(width)
                           ? static_cast<std::size_t>(width) - text.size()
                           : 1,
                       ' ')
        << text;
}

}  // namespace

void write_table(std::ostream& out, const log_summary& summary) {
    out << "                           median seconds           speedup\n"
           "    size  runs  failures  sequential    parallel      min  median     max\n";
    for (const size_summary& s : summary.sizes) {
        char counts[64];
        std::snprintf(counts, sizeof counts, "%8d %5d %9d", s.size, s.runs, s.failures);
        out << counts;
        put_number(out, 12, 6, s.median_sequential_seconds);
        put_number(out, 12, 6, s.median_parallel_seconds);
        put_number(out, 9, 2, s.min_speedup);
        put_number(out, 8, 2, s.median_speedup);
        put_number(out, 8, 2, s.max_speedup);
        out << '\n';
    }

    out << '\n' << summary.runs.size() << (summary.runs.size() == 1 ? " run\n" : " runs\n");
    std::size_t index = 0;
    for (const run_summary& r : summary.runs) {
        out << "run " << ++index << ": " << r.entries
            << (r.entries == 1 ? " entry, " : " entries, ") << r.failures
            << (r.failures == 1 ? " failure, " : " failures, ");
        if (r.largest_size == 0) {
            out << "no passing trial\n";
        } else {
            out << "speedup " << fixed_text(r.speedup_at_largest, 2) << " at size "
                << r.largest_size << '\n';
        }
    }
}
