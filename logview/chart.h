#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>

#include "logview/ideal.h"
#include "logview/samples.h"
#include "logview/statistics.h"

// Up to this many runs, the chart draws each run on its own.
constexpr std::size_t runs_drawn_one_by_one = 8;

// An SVG chart of speedup against size on a logarithmic size axis, its
// subtitle naming the log (log_name), its runs and its failed trials:
// - the median of all runs, the strongest mark, with a marker at each size;
// - up to runs_drawn_one_by_one runs each as a lighter line with a legend
//   entry, told apart by colour and by marker shape (and dashes), so also in
//   grey; a failed trial is a cross in its run's colour in the strip under
//   speedup 0, and a gap in its run's line. More runs as shaded bands of
//   their spread at each size: the interquartile range and min to max;
// - a speedup axis fitted to the bulk of the values (speedup_axis_fit in
//   plot.h); each value beyond it a marker on the top edge, labelled with its
//   value;
// - a dashed line at the ideal, labelled with where it came from, the region
//   above it tinted and values there ringed (all left out when the ideal is
//   unknown);
// - under the size axis, where the counts differ between sizes or a trial
//   failed, the runs with an entry and the failed trials at each size, as the
//   table counts them.
// Every label lies outside the frame. summary is summarise() of the same
// samples.
void write_chart(std::ostream& out, const log_samples& samples, const log_summary& summary,
                 const std::string& log_name, const ideal_speedup& ideal);
