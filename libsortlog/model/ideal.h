#pragma once

#include <string>

// The ideal speedup: the best the hardware allows, its thread count. The
// charts draw it, the table counts the entries above it, and each says where
// it came from. Each log of a comparison has its own.
struct ideal_speedup {
    unsigned threads = 0;      // 0: unknown
    bool from_option = false;  // given by option, else this machine's (see from_affinity)
    // The option that gave it: --threads for the log, --baseline-threads for
    // the baseline of a comparison.
    std::string option = "--threads";
    // Not from an option: the CPUs this process may run on (its affinity
    // mask), else, where the platform does not tell, the hardware threads.
    bool from_affinity = true;
    // Not from an option: the CPUs the log's runs were given, as runs.jsonl
    // beside it records them (run_conditions.h).
    bool from_run_records = false;
    // False when it was not given and most of the log's speedups exceed it:
    // the log looks like one from a machine with more threads, and no entry
    // is suspect for being above it.
    bool fits = true;
};

// "ideal 2: the CPUs this process may run on", "ideal 8: --threads", "ideal
// 1: the CPUs its runs were given (runs.jsonl)"; for
// one that does not fit, "(most speedups exceed it)" after it.
std::string ideal_statement(const ideal_speedup& ideal);

// For an ideal that does not fit, two lines: what the log (whose: "the log",
// "the baseline") looks like and the option that gives its own; else empty.
std::string ideal_misfit_note(const ideal_speedup& ideal, const std::string& whose);

// The default ideal: the CPUs this process may run on, else the machine's
// hardware threads, else unknown.
ideal_speedup default_ideal();

// The ideal an option gives (threads > 0), else the default.
ideal_speedup ideal_from(unsigned threads, const std::string& option);
