#pragma once

#include <cerrno>

#include "common/program.h"

// What tessik shows of each trial, in the console's default number format.
void echo_result(int n, double sequential_seconds, double parallel_seconds, double speedup);

// A failure line stays open: the next block, failure line or the closing line
// continues from its end.
void echo_serial_failure(int location);
void echo_parallel_failure(int location);

// Whether std::cout has taken everything written to it so far. When it has
// not (a full device, a pipe whose reader has gone), says so on standard
// error, with the reason when the failed write left one in errno.
bool console_written(program p);

// Runs `echo`, a write to std::cout, then checks the stream. errno is cleared
// first, so that the message names no reason of an earlier, unrelated call.
// A failure line is not flushed: a write of it that fails shows at the next
// check, after the next block or the closing line.
template <typename echo_fn>
bool echo_checked(program p, echo_fn echo) {
    errno = 0;
    echo();
    return console_written(p);
}
