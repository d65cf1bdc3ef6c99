#pragma once

#include <cstddef>
#include <iosfwd>
#include <vector>

#include "logview/samples.h"
#include "logview/statistics.h"

// Up to this many runs, the chart draws each in a colour of its own.
constexpr std::size_t runs_drawn_one_by_one = 8;

// An SVG chart of speedup against size on a logarithmic size axis:
// - the median of all runs, with a marker at each measured size;
// - up to runs_drawn_one_by_one runs, each its own line in its own colour
//   with a legend entry (a failure or a missing entry leaves a gap in it);
//   more runs as shaded bands of their spread at each size: the
//   interquartile range and min to max;
// - a dashed line at ideal_threads, the speedup that many hardware threads
//   would give at best, the region above it shaded and values there ringed
//   (all left out when ideal_threads is 0, i.e. unknown);
// - under the size axis, the number of runs behind each size, when it is
//   not the same at every size.
// Every label lies outside the plotting area. summary is summarise() of the
// same samples.
void write_chart(std::ostream& out, const log_samples& samples, const log_summary& summary,
                 unsigned ideal_threads);
