#pragma once

#include <string>
#include <vector>

// sortrun's command line:
//   sortrun [--runs N] [--out DIR] [--until PCT [--max-runs N]] [PROGRAM ...]
struct sortrun_options {
    // Runs of each program; with --until, the fewest before it may stop
    // (by default the fewest from which a median has an interval).
    int runs = 10;
    bool runs_given = false;
    std::string out = "runs";
    // --until: stop once every size's median interval lies within this
    // fraction of its median either way; 0 when not given.
    double until = 0.0;
    int max_runs = 50;
    std::vector<std::string> programs;  // empty: velmora beside sortrun
    bool help = false;
    bool version = false;
};

// The options of args (without the program's name), or the reason they are
// wrong in error.
sortrun_options parse_options(const std::vector<std::string>& args, std::string& error);

// The runs of each program before --until may stop.
int fewest_runs(const sortrun_options& options);

// What --help prints.
std::string usage_text();
