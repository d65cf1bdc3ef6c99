#pragma once

#include <cstdio>

#include "common/program.h"
#include "common/record_forms.h"

// The open log stream; set once by the driver before the first trial.
extern std::FILE* log_file;

// Each call appends one record and flushes it at once, so that a crash, a kill
// or Ctrl-C at the closing prompt loses no finished trial. On a failed write it
// takes back what reached the file of the record, so the log holds whole
// records only, says so on standard error and returns false; another
// writer's bytes after it are never taken. Every velmora and tessik appends
// and takes back under the log's advisory lock.
bool log_result(program p, int n, double sequential_seconds, double parallel_seconds,
                double speedup);
bool log_serial_failure(program p, int location);
bool log_parallel_failure(program p, int location);
