#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "logview/runs.h"

// Reads the log at path and places its records in runs (sizes is the
// series). Text that is no record, and records outside the series, are named
// on err by their lines, in file order, and skipped. False, with the reason on
// err, when the log cannot be read; running out of memory while reading is
// such a reason.
bool load_log(const std::string& path, const std::vector<int>& sizes, std::ostream& err,
              std::vector<log_run>& runs);
