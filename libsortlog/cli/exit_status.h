#pragma once

// Exit statuses of sortlog.
constexpr int sortlog_done = 0;         // the log was read; skipped text does not change this
constexpr int sortlog_file_error = 1;   // the log cannot be read, the chart or the output cannot
                                        // be written, or memory runs out
constexpr int sortlog_usage_error = 2;  // the command line is wrong, or the chart or standard
                                        // output would overwrite a log (or the chart)
constexpr int sortlog_no_records = 3;   // the log holds no record at all
