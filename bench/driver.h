#pragma once

#include <functional>
#include <vector>

#include "common/program.h"

// Runs trial(n) for every size. Returns 0 when all passed, else the code of the
// most recent failing trial; stops early, with that status, when the log or
// the console cannot be written, a trial runs out of memory or its worker
// threads cannot be started.
int run_series(program p, const std::function<int(int)>& trial);

// The whole program: readies the process's descriptors and signals, opens the
// log, runs the series, writes the closing line and waits for Enter. Returns
// the exit status.
int run_benchmark(program p);
