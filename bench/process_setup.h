#pragma once

#include "bench/program.h"

// What the process needs before it opens the log, so that every write either
// lands where it belongs or fails with an error the program reports.

// A supervisor or a shell (`velmora >&-`) may start the program with standard
// input, output or error closed; the log would then be opened on that
// descriptor and the console text or an error message written into it. Opens
// `filler` (read and write) on every closed one of the three. When that
// fails, says so on standard error and returns false: the log must not be
// opened then.
bool open_standard_descriptors(program p, const char* filler = "/dev/null");

// A write beyond a file-size limit (SIGXFSZ) or into a pipe or FIFO whose
// reader has gone (SIGPIPE) would kill the process without a word. Ignored,
// the write fails with EFBIG or EPIPE instead, and the failure is reported
// like any other.
void ignore_write_signals();
