#include "libsortlog/model/ideal.h"

std::string ideal_statement(const ideal_speedup& ideal) {
    if (ideal.threads == 0) {
        return "ideal unknown: this machine does not report its hardware threads (see --threads)";
    }
    return "ideal " + std::to_string(ideal.threads) + ": " +
           (ideal.from_option ? "--threads" : "this machine's hardware threads");
}
