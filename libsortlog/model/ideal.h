#pragma once

#include <string>

// The ideal speedup: the best the hardware allows, its thread count. The
// charts draw it, the table counts the entries above it, and each says where
// it came from.
struct ideal_speedup {
    unsigned threads = 0;      // 0: unknown
    bool from_option = false;  // --threads, else this machine's hardware threads
};

// "ideal 2: this machine's hardware threads", "ideal 8: --threads".
std::string ideal_statement(const ideal_speedup& ideal);
