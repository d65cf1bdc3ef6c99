#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "bench/record_forms.h"

// Exit statuses of sortlog.
constexpr int sortlog_done = 0;         // the log was read; skipped text does not change this
constexpr int sortlog_file_error = 1;   // the log cannot be read, the chart or the output cannot
                                        // be written, or memory runs out
constexpr int sortlog_usage_error = 2;  // the command line is wrong, or the chart would overwrite
                                        // the log
constexpr int sortlog_no_records = 3;   // the log holds no record at all

struct sortlog_options {
    std::string log_path = log_file_name;
    bool csv = false;
    bool every_run = false;  // --runs
    std::string chart_path;  // empty: no chart
    bool help = false;
    // Google Benchmark JSON, and the comparison with a baseline log.
    bool json = false;
    std::string baseline_path;  // empty: no comparison
    unsigned threads = 0;       // the ideal speedup; 0: this machine's hardware threads
    double noise = 0.02;        // --noise, as a fraction
    bool exclude_suspect = false;
};

// The largest --threads accepted.
constexpr unsigned most_threads = 1U << 20;

// Fills options from the arguments (without the program name); returns an
// error message, empty when the arguments are good.
std::string parse_sortlog_options(const std::vector<std::string>& arguments,
                                  sortlog_options& options);

std::string sortlog_help();

// The whole program: the table or CSV on out, problems on err. Returns the
// exit status; a failed write to out and running out of memory are reported
// on err, never thrown.
int run_sortlog(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
