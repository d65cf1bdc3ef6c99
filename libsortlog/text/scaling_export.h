#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "libsortlog/model/scaling.h"

// The figures behind the scaling view (views.h), as data.

constexpr const char* scaling_csv_header =
    "size,cpus,runs,median_speedup,speedup_low,speedup_high,relative_speedup,relative_low,"
    "relative_high,efficiency,karp_flatt,serial_fraction,serial_fraction_low,"
    "serial_fraction_high";

// One row per size and count (a long table), in the order of the sizes,
// then of the counts. The size's fit, serial_fraction and its interval, is
// repeated on each of its rows, so that one table holds it all. Intervals
// at 95 %; a value that does not exist or is infinite (Karp-Flatt at 1 CPU,
// an interval from too few runs) is left empty.
void write_scaling_csv(std::ostream& out, const scaling_result& result);

// The same figures as one JSON object: the bootstrap's resamples and seed,
// the logs with their counts, and for each size its fit, the limit 1/f and
// each count's figures; null where a value does not exist.
void write_scaling_json(std::ostream& out, const scaling_result& result,
                        const std::vector<std::string>& log_names);
