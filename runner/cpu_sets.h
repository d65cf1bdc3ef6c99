#pragma once

#include <string>
#include <vector>

#include "runner/machine.h"

// The CPU counts --cpus names, and the CPUs each count runs on.

// What --cpus says: counts, or "all" (1, 2, 4, ... up to the CPUs there are).
struct cpu_count_list {
    bool all = false;
    std::vector<unsigned> counts;  // ascending, each once
};

// Reads "1,2,4,8", "1-8" (every count from 1 to 8), a mix of both
// ("1-2,4"), or "all". "" when read, else what is wrong with it.
std::string read_cpu_counts(const std::string& text, cpu_count_list& list);

// The counts to run with `available` CPUs: the list's, or for "all" the
// powers of two below available and available itself.
std::vector<unsigned> counts_for(const cpu_count_list& list, unsigned available);

// The `count` CPUs of `places` a run of that many gets, in ascending order:
// one of each physical core first, then their SMT siblings, so that two
// CPUs are two cores wherever the machine has them.
std::vector<unsigned> spread_cpus(const std::vector<cpu_place>& places, unsigned count);

// "0,2,4-7": CPU numbers as Linux lists them.
std::string cpu_list_text(const std::vector<unsigned>& cpus);
