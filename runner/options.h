#pragma once

#include <string>
#include <vector>

#include "runner/cpu_sets.h"

// sortrun's command line:
//   sortrun [--runs N] [--out DIR] [--until PCT [--max-runs N]] [--cpus LIST]
//           [PROGRAM ...]
// Each option is declared once, with CLI11: its value, its check, its help
// and what it goes with; the parser and the help are made from those
// declarations, by the rules sortlog's options follow too.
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
    // --cpus: the CPU counts each program runs with; none when not given.
    bool cpus_given = false;
    cpu_count_list cpus;
    std::vector<std::string> programs;  // empty: velmora beside sortrun
    bool help = false;
    bool version = false;
};

// The options of args (without the program's name), or the reason they are
// wrong in error. --help, and after it --version, win over every error but
// a word that is none of sortrun's: an unknown option, a value given to a
// flag.
sortrun_options parse_options(const std::vector<std::string>& args, std::string& error);

// The runs of each program before --until may stop.
int fewest_runs(const sortrun_options& options);

// What --help prints.
std::string usage_text();

// The name of every option the parser takes ("-h", "--help", "--runs", ...),
// from the declarations that make both the parser and the help.
std::vector<std::string> sortrun_option_names();
