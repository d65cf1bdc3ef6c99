#pragma once

#include <vector>

// Where the platform allows it (Linux, Windows), moves threads onto CPUs of
// their own without leaving them pinned. Elsewhere every function reports that
// it cannot.

// The CPUs the calling thread may run on, ascending; empty where unknown.
std::vector<int> allowed_cpus();

// Moves the calling thread onto cpu at once, then lets it run on every CPU of
// allowed again. False when the platform cannot, or refused.
bool move_calling_thread_to(int cpu, const std::vector<int>& allowed);

// The CPU the calling thread runs on; -1 where unknown.
int current_cpu();
