#pragma once

#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "libsortlog/cli/exit_status.h"

// The whole program: the options (options.h), the logs (log_input.h), and
// the output they ask for on out, problems on err. Returns the exit status; a
// failed write to out and running out of memory are reported on err, never
// thrown.
int run_sortlog(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

// The same, with the logs at these paths named in every output by the text
// given for each (sortrun names each log by the program that wrote it);
// messages on err about a file still name the file.
using shown_log_names = std::map<std::string, std::string>;
int run_sortlog(const std::vector<std::string>& arguments, const shown_log_names& names,
                std::ostream& out, std::ostream& err);
