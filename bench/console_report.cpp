/*
 * Writes each trial's result and any sort failure to standard output, and checks afterwards
 * whether the stream took them, naming a failed write on standard error.
 */
#include "bench/console_report.h"

#include <cstdio>
#include <cstring>
#include <iostream>

void echo_result(int n, double sequential_seconds, double parallel_seconds, double speedup) {
    std::cout << std::endl
              << "Size = " << n << std::endl
              << "Sequential time = " << sequential_seconds << std::endl
              << "Parallel time = " << parallel_seconds << std::endl
              << "Speedup of parallelism is " << speedup << std::endl;
}

void echo_serial_failure(int location) {
    std::cout << std::endl
              << "Error: Serial sort is not correct starting at location "
              << static_cast<unsigned>(location);
}

void echo_parallel_failure(int location) {
    std::cout << std::endl
              << "Error: Parallel sort is not correct starting at location "
              << static_cast<unsigned>(location);
}

bool console_written(program p) {
    // Any earlier failed write leaves the stream's failbit or badbit set, so this stays false from
    // then on.
    if (std::cout) return true;
    // The value is saved first, since fprintf may change errno before strerror reads it.
    const int error = errno;
    // A 0 means the failed write left no reason, since echo_checked clears errno before writing.
    if (error == 0) {
        std::fprintf(stderr, "%s: cannot write to standard output\n", program_name(p));
    } else {
        std::fprintf(stderr, "%s: cannot write to standard output: %s\n", program_name(p),
                     std::strerror(error));
    }
    return false;
}
