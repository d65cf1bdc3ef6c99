#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>

#include "libsortlog/model/ideal.h"
#include "libsortlog/model/samples.h"
#include "libsortlog/model/summary.h"

// Up to this many runs, the chart draws each run on its own.
constexpr std::size_t runs_drawn_one_by_one = 8;

// An SVG chart of speedup against size on a logarithmic size axis, its
// subtitle naming the log (log_name), its runs, its failed trials and the
// suspect entries --exclude-suspect left out:
// - the median of all runs, the strongest mark, with a marker at each size,
//   over a band of its 95% interval where a size has one;
// - up to runs_drawn_one_by_one runs each as a lighter line with a legend
//   entry, told apart by colour and by marker shape (and dashes), so also in
//   grey; a failed trial is a cross in its run's colour in the strip under
//   speedup 0, and a gap in its run's line. More runs as shaded bands of
//   their spread at each size: the interquartile range and min to max;
// - each suspect entry ringed (an entry above the ideal is one), under the
//   bands once where rings would cover one another; none is drawn when they
//   are left out;
// - a speedup axis fitted to the bulk of the values (speedup_axis_fit in
//   plot.h); each value beyond it a marker on the top edge, labelled with its
//   value;
// - a dashed line at the ideal, labelled with where it came from, the region
//   above it tinted (left out when the ideal is unknown);
// - under the size axis, as the table counts them: where the counts differ
//   between sizes or a trial failed, the runs with an entry and the failed
//   trials at each size; where the suspect entries are not ringed one by one
//   (under the bands, or left out), their count at each size.
// Every label lies outside the frame. summary is summarise() of the same
// samples.
void write_chart(std::ostream& out, const log_samples& samples, const log_summary& summary,
                 const std::string& log_name, const ideal_speedup& ideal);
