#pragma once

// Exit statuses of sortrun.
constexpr int sortrun_done = 0;            // every run passed and the result was shown
constexpr int sortrun_run_failed = 1;      // a run failed, or the result could not be shown
constexpr int sortrun_usage_error = 2;     // the command line is wrong, or names no program
// A run's directory cannot be made, a log is no regular file, or another
// sortrun appends to a log: nothing is run.
constexpr int sortrun_cannot_prepare = 3;
// Interrupted by a signal (SIGINT, SIGTERM, SIGHUP): 128 + the signal, 130
// for Ctrl-C, as a shell gives for a program the signal ended; the result so
// far was shown.
constexpr int sortrun_interrupted_base = 128;
