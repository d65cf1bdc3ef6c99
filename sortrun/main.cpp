#include <iostream>
#include <string>
#include <vector>

#include "runner/process.h"
#include "runner/sortrun.h"

int main(int argc, char** argv) {
    open_standard_descriptors();
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string directory = own_directory();
    if (directory.empty() && argc > 0) {
        // Where the running executable is cannot be asked: its name as started.
        const std::string started = argv[0];
        const std::size_t slash = started.find_last_of("/\\");
        if (slash != std::string::npos) directory = started.substr(0, slash);
    }
    return run_sortrun(args, std::cout, std::cerr, directory);
}
