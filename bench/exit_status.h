#pragma once

// Every exit status of velmora and tessik, as the README's table lists them.
// A trial returns one of the first three; the driver passes the most recent
// failure on, or stops the series early with one of the others.
constexpr int trial_passed = 0;          // every trial passed
constexpr int serial_sort_failed = 1;    // a serial result was out of order
constexpr int parallel_sort_failed = 2;  // a parallel result was out of order
constexpr int log_unusable = 3;          // the log cannot be opened or written
constexpr int out_of_memory = 4;         // a trial's arrays do not fit in memory
constexpr int threads_unavailable = 5;   // the scheduler's worker threads cannot be started
constexpr int console_unwritable = 6;    // standard output cannot be written
