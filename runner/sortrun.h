#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// The whole of sortrun: runs the programs as the options say, shows the
// progress on err and, at the end, sortlog's table or comparison on out
// (sortlog, started beside sortrun in own_directory or from the search path,
// writes to the standard output itself). Returns the exit status
// (exit_status.h).
int run_sortrun(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                const std::string& own_directory);
