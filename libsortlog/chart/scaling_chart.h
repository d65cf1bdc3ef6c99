#pragma once

#include <iosfwd>

#include "libsortlog/model/scaling.h"

// How the parallel sort scales: its relative speedup T1/Tp against the CPUs
// on a log2 axis, for a few sizes across the series, each with its bootstrap
// interval and Amdahl's curve fitted to it, and the line of perfect scaling,
// y = p.
void write_scaling_chart(std::ostream& out, const scaling_result& result);
