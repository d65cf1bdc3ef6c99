#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// The whole of sortrun: runs the programs as the options say, shows the
// progress on err and, at the end, sortlog's table or comparison on out,
// made by sortlog's library. The programs run by default are found in
// own_directory, or on the search path. Returns the exit status
// (exit_status.h).
int run_sortrun(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                const std::string& own_directory);
