#pragma once

// Exit statuses of sortrun.
constexpr int sortrun_done = 0;            // every run passed and the result was shown
constexpr int sortrun_run_failed = 1;      // a run failed, or the result could not be shown
constexpr int sortrun_usage_error = 2;     // the command line is wrong, or names no program
// A run's directory cannot be made, a log is no regular file, or another
// sortrun appends to a log: nothing is run.
constexpr int sortrun_cannot_prepare = 3;
// Ended by a signal, passed on to the running program: the result so far was
// shown, and the status is 128 + the signal, as a shell gives for a program
// the signal ended.
constexpr int sortrun_hung_up = 129;      // SIGHUP
constexpr int sortrun_interrupted = 130;  // SIGINT, Ctrl-C
constexpr int sortrun_terminated = 143;   // SIGTERM

inline int interrupted_status(int signal) { return 128 + signal; }
