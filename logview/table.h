#pragma once

#include <iosfwd>

#include "statistics.h"

// The table, one row per size, then one line per run (numbered from 1).
void write_table(std::ostream& out, const log_summary& summary);
