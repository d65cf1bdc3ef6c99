#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "libsortlog/cli/exit_status.h"

// The whole program: the options (options.h), the logs (log_input.h), and
// the output they ask for on out, problems on err. Returns the exit status; a
// failed write to out and running out of memory are reported on err, never
// thrown.
int run_sortlog(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
