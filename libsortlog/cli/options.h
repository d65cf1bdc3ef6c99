#pragma once

#include <string>
#include <vector>

#include "common/record_forms.h"
#include "libsortlog/compare/compare.h"

// What sortlog writes to standard output. A chart (--svg) can go beside each.
enum class output_mode {
    table,           // the default: the table, then the runs as a screenful
    every_run,       // --runs: the table, then every run
    csv,             // --csv: one row per entry
    json,            // --json: Google Benchmark's JSON
    comparison,      // --compare BASELINE: the comparison's table
    comparison_csv,  // --compare BASELINE --csv
    markdown,        // --markdown: the table and the runs as Markdown
    every_run_markdown,   // --markdown --runs
    comparison_markdown,  // --compare BASELINE --markdown
    scaling,              // --scaling: how the speedup scales with the CPUs
    scaling_csv,          // --scaling --csv
    scaling_json,         // --scaling --json
    scaling_markdown,     // --scaling --markdown
};

inline bool scales(output_mode mode) {
    return mode == output_mode::scaling || mode == output_mode::scaling_csv ||
           mode == output_mode::scaling_json || mode == output_mode::scaling_markdown;
}

inline bool compares(output_mode mode) {
    return mode == output_mode::comparison || mode == output_mode::comparison_csv ||
           mode == output_mode::comparison_markdown;
}

struct sortlog_options {
    // LOG: one or more, in the order given; BASELINE is not among them.
    std::vector<std::string> log_paths{log_file_name};
    output_mode mode = output_mode::table;
    std::string baseline_path;          // the comparison's; empty unless compares(mode)
    std::string chart_path;             // empty: no chart
    std::string report_path;            // --html: empty, no report
    // --threads: one count for every LOG, or one per LOG in order; empty:
    // this machine's. threads_of gives a log's. With --scaling, each log's
    // CPU count, one per LOG.
    std::vector<unsigned> threads;
    unsigned baseline_threads = 0;      // the baseline's, with --compare; 0: this machine's
    double noise = default_noise_band;  // --noise, a fraction
    bool exclude_suspect = false;
    bool help = false;
    bool version = false;  // --version
};

// The largest --threads accepted.
constexpr unsigned most_threads = 1U << 20;

// The ideal --threads gives the log_paths[log]; 0 where it gives none.
unsigned threads_of(const sortlog_options& options, std::size_t log);

// Fills options from the arguments (without the program name); returns an
// error message, empty when the arguments are good. --help, and after it
// --version, win over every error but a word that is none of sortlog's: an
// unknown option, a value given to an option that takes none.
std::string parse_sortlog_options(const std::vector<std::string>& arguments,
                                  sortlog_options& options);

std::string sortlog_help();

// The name of every option the parser takes ("--csv", "-h", "--help", ...),
// from the declarations that make both the parser and the help.
std::vector<std::string> sortlog_option_names();
