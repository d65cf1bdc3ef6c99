#pragma once

#include <iosfwd>

#include "libsortlog/model/scaling.h"

// How the parallel sort scales, in two panels: above, its relative speedup
// T1/Tp against the CPUs on a log2 axis, for a few sizes across the series,
// each with its bootstrap interval and Amdahl's curve fitted to it, under the
// line of perfect scaling, y = p; below, the fitted serial fraction f at
// every size with its interval band, over f = 0.
void write_scaling_chart(std::ostream& out, const scaling_result& result);
