#pragma once

#include <iosfwd>

#include "libsortlog/model/samples.h"

constexpr const char* csv_header =
    "run,position,size,status,sequential_s,parallel_s,speedup,location";

// One row per entry under csv_header. run and position count from 1; run is
// empty for the entries from where runs overlapped on, which belong to no run
// that can be told apart (runs_told_apart). status
// is passed, serial_failure or parallel_failure. A failure leaves the times
// and the speedup empty, a pass leaves the location (the first misplaced
// element) empty. Damaged entries are left out, as from every output.
void write_csv(std::ostream& out, const log_samples& samples);
