#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "logview/samples.h"

// Reads the log at path, places its records in runs (sizes is the series)
// and gathers their samples by the rules. Text that is no record, records
// outside the series and records whose values are no measurement are named
// on err by their lines, in file order, and skipped. False, with the reason
// on err, when the log cannot be read; running out of memory while reading
// is such a reason. role names the file in that reason: "" for the log,
// "the baseline " for the baseline.
bool load_log(const std::string& path, const std::vector<int>& sizes, std::ostream& err,
              log_samples& samples, const sample_rules& rules = {}, const std::string& role = "");
