#pragma once

#include <vector>

// What the scheduler tests look at in their own process, the platform's calls
// for it in one place: its threads and where each may run.

// Every thread of this process, by the platform's thread id.
std::vector<long long> thread_ids();

// The CPUs thread `id` of this process may run on, ascending.
std::vector<int> allowed_cpus_of(long long id);

// Lets this process, and the threads it starts from now on, run on cpu only.
// For a process that has one thread so far.
bool narrow_process_to(int cpu);
