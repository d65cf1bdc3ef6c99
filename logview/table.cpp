/*
 * Prints a summary as a fixed-width table under a line stating the ideal speedup and a two-line
 * header, with one row per size. Each cell is right-aligned by put. A missing value prints as "-":
 * a NaN number, or a negative above_ideal. While writing the rows it counts the sizes where some
 * run passed and the noisy ones, and ends with one line on noise only when some size is noisy.
 */
#include "logview/table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>

#include "logview/fixed_text.h"

namespace {

// Right-aligned in a column, with at least one blank before it.
void put(std::ostream& out, int width, const std::string& text) {
    // A text at or past the width still gets one blank, so it pushes later cells right instead of
    // running into its neighbour: "12345" in width 3 prints " 12345".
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

}  // namespace

void write_table(std::ostream& out, const log_summary& summary, const ideal_speedup& ideal) {
    out << ideal_statement(ideal) << '\n'
        << "                       median seconds               speedup              above\n"
           "    size  runs  fails  sequential   parallel    min  median    max  cv %  ideal\n";
    int noisy_sizes = 0;
    int measured_sizes = 0;
    for (const size_summary& s : summary.sizes) {
        // Three ints take at most 11 characters each, so the 35 characters these widths can need
        // fit in 64 and snprintf never cuts them short.
        char counts[64];
        std::snprintf(counts, sizeof counts, "%8d %5d %6d", s.size, s.runs, s.failures);
        out << counts;
        put_number(out, 12, 6, s.median_sequential_seconds);
        put_number(out, 11, 6, s.median_parallel_seconds);
        put_number(out, 7, 2, s.min_speedup);
        put_number(out, 8, 2, s.median_speedup);
        put_number(out, 7, 2, s.max_speedup);
        // The coefficient is a fraction, so 0.034 prints as 3.4.
        put_number(out, 6, 1, s.speedup_variation * 100);
        put(out, 7, s.above_ideal < 0 ? "-" : std::to_string(s.above_ideal));
        out << '\n';
        // A size where every run failed has runs equal to failures and is left out of the total
        // the noise line counts against.
        if (s.runs > s.failures) ++measured_sizes;
        if (noisy(s)) ++noisy_sizes;
    }
    if (noisy_sizes > 0) {
        out << "Noisy at " << noisy_sizes << " of " << measured_sizes << " sizes: cv over "
            << std::lround(noisy_variation * 100) << " % or entries above the ideal.\n";
    }
}
