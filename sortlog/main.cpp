#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "common/write_signals.h"
#include "libsortlog/cli/command.h"
#include "libsortlog/io/standard_output.h"

int main(int argc, char* argv[]) {
    // A file-size limit fails the write, which is reported with status 1, and
    // the earlier chart stays.
    ignore_file_size_signal();
    // Nothing else writes to stdout: its stream buffer alone writes there.
    standard_output buffer(stdout);
    std::ostream out(&buffer);
    return run_sortlog(std::vector<std::string>(argv + 1, argv + argc), out, std::cerr);
}
