#pragma once

// How many CPUs this process may run on: its affinity mask, which TBB also
// reads to size its thread pool, so that a process started under
// `taskset -c 0` counts one. 0 where the platform does not tell (then the
// caller falls back on std::thread::hardware_concurrency). The one place
// sortlog asks the platform this.
unsigned usable_cpu_count();
