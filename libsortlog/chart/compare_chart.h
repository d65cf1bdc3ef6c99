#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

#include "libsortlog/compare/compare.h"
#include "libsortlog/model/summary.h"

// One log of a comparison as the chart shows it.
struct charted_log {
    std::string name;  // the file's name, for the subtitle and the legend
    std::size_t runs = 0;
    const log_summary& summary;
};

// An SVG chart of both logs' speedup against size, on the frame and axes of
// the chart of one log (chart.h), its subtitle naming both files: each log's
// median as a line with markers over a band from its lowest to its highest
// speedup, each value beyond the axis a marker on the top edge with its
// value, each log's ideal as a dashed line (one where both are the same; left
// out when unknown), the legend saying where each came from. In a taller strip under speedup 0, the change at each
// size as the comparison's table has it: its estimate on its interval, filled
// where a verdict was reached (higher, lower, unchanged) and hollow where
// not (within_noise, inconclusive), against the noise band, on an axis fitted
// as the speedup's is (one wide interval is cut at its edge); and under it
// each verdict's sign (too_few_runs has none; an arrow, unlike the triangle
// of a clipped value), marked noisy where a log has over 10 % suspect
// entries. A legend with both files' names (shortened in the middle to fit)
// and run counts, what the verdicts mean, the failed trials, the headline
// over all sizes with the runs and sizes it used and whether suspect entries
// were left out, and which log was written on Windows when one was.
void write_comparison_chart(std::ostream& out, const charted_log& baseline, const charted_log& log,
                            const log_comparison& comparison);
