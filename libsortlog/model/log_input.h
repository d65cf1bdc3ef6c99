#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/program.h"
#include "libsortlog/io/file_identity.h"
#include "libsortlog/model/samples.h"

// How a log is named in messages and outputs: its path, or
// "(standard input)".
std::string shown_name(const std::string& path);

// The log's name in a message, quoted as coreutils quotes it (see
// format/quoted_name.h): "'log.txt'", "'(standard input)'".
std::string quoted_log_name(const std::string& path);

// The log's name at the start of a message's line ("log.txt:12: ..."):
// quoted only when it needs to be.
std::string name_in_line(const std::string& path);

// What load_log found.
struct log_reading {
    bool readable = false;  // false: the log cannot be read, and err says why
    // Set when the file holds no record but is this program's console output,
    // which looks like the log and is not.
    std::optional<program> console;
    // Set when the file holds no record and is not a console output, but
    // shows why: "its lines end in CR alone, ...".
    std::string found;
    // Most of its line ends are CR LF: the log was written on Windows.
    bool windows_line_ends = false;
};

// Why the log holds no record, where reading saw why, to follow "'log' holds
// no log record": ": it is velmora's console output; ...". Empty when
// reading saw nothing.
std::string no_record_reason(const log_reading& reading);

// The file that paths[unreadable], a log that cannot be read, is a part of,
// where the shell split a name that holds a space ("sortlog test log.txt"):
// the shortest run of paths around it that, joined by spaces, names a
// regular file; empty when none does.
std::string name_split_at_spaces(const std::vector<std::string>& paths, std::size_t unreadable);

// Reads the log at path ("-": standard input), places its records in runs
// (sizes is the series) and gathers their samples by the rules. Text that is no record,
// records outside the series and records whose values are no measurement are
// named on err by their lines, in file order, and skipped; a console output
// (see log_reading) is not named line by line. The last record cut inside
// its last number (fewer than the log's six decimals at the end of the log)
// is named and skipped too, and where runs overlapped (run_placement.h),
// the line they did from. Only a regular file, a pipe or standard input is
// read: a device may never end. Not readable, with the reason
// on err, when the log cannot be read; running out of memory while reading is
// such a reason. role names the file in that reason: "" for the log, "the
// baseline " for the baseline.
log_reading load_log(const std::string& path, const std::vector<int>& sizes, std::ostream& err,
                     log_samples& samples, const sample_rules& rules = {},
                     const std::string& role = "");
