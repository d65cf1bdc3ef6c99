#include <iostream>
#include <string>
#include <vector>

#include "common/write_signals.h"
#include "libsortlog/cli/command.h"

int main(int argc, char* argv[]) {
    // A file-size limit fails the write, which is reported with status 1, and
    // the earlier chart stays.
    ignore_file_size_signal();
    return run_sortlog(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
