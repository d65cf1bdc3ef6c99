#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

#include "logview/compare.h"
#include "logview/statistics.h"

// One log of a comparison as the chart shows it.
struct charted_log {
    std::string name;  // the file's name, for the legend
    std::size_t runs = 0;
    log_summary summary;
};

// An SVG chart of both logs' speedup against size on a logarithmic size
// axis: each log's median as a line over a band from its lowest to its
// highest speedup, a marker at each size whose speedup changed, a dashed line
// at ideal_threads (left out when 0) labelled with ideal_label, and a legend
// naming both files.
void write_comparison_chart(std::ostream& out, const charted_log& baseline, const charted_log& log,
                            const std::vector<size_comparison>& comparisons, unsigned ideal_threads,
                            const std::string& ideal_label);
