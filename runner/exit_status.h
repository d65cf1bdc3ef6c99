#pragma once

// Exit statuses of sortrun.
constexpr int sortrun_done = 0;            // every run passed and the result was shown
constexpr int sortrun_run_failed = 1;      // a run failed, or the result could not be shown
constexpr int sortrun_usage_error = 2;     // the command line is wrong
constexpr int sortrun_cannot_prepare = 3;  // a run's directory cannot be made
constexpr int sortrun_interrupted = 130;   // Ctrl-C: the result so far was shown (128 + SIGINT)
