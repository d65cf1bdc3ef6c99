#include "runner/options.h"

#include <charconv>
#include <cmath>
#include <set>
#include <string_view>

#include "libsortlog/cli/suggestion.h"
#include "libsortlog/format/read_fixed.h"
#include "libsortlog/stats/intervals.h"

namespace {

bool read_count(const std::string& text, int& value) {
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && at == end && value > 0;
}

// A percentage, read as the log's numbers are, so that no locale and no
// C++ library reads it differently.
bool read_percent(const std::string& text, double& value) {
    return !text.empty() && text.front() != '-' &&
           read_fixed(text, 0, value) == text.size() && std::isfinite(value) && value > 0;
}

// The options as --help lists them, for the suggestion after a mistyped one.
const std::vector<std::string> known_options{"--runs",     "--out",  "--until",
                                             "--max-runs", "--help", "--version"};

std::string count_refused(const std::string& name, const std::string& value) {
    return name + " needs a whole number above 0, not '" + value + "'";
}

}  // namespace

sortrun_options parse_options(const std::vector<std::string>& args, std::string& error) {
    sortrun_options options;
    bool max_given = false;
    bool only_programs = false;
    // An option given twice is refused, as sortlog refuses it: which one was
    // meant cannot be told.
    std::set<std::string> given;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (only_programs || word.empty() || word[0] != '-' || word == "-") {
            options.programs.push_back(word);
            continue;
        }
        if (word == "--") {
            only_programs = true;
            continue;
        }
        if (word == "-h" || word == "--help") {
            options.help = true;
            continue;
        }
        if (word == "--version") {
            options.version = true;
            continue;
        }
        // --name VALUE or --name=VALUE
        std::string name = word;
        std::string value;
        const std::size_t equals = word.find('=');
        if (equals != std::string::npos) {
            name = word.substr(0, equals);
            value = word.substr(equals + 1);
        }
        if (name != "--runs" && name != "--out" && name != "--until" && name != "--max-runs") {
            error = "unknown option '" + word + "'";
            const std::string meant = nearest_option(word, known_options);
            if (!meant.empty()) error += "; did you mean '" + meant + "'?";
            return options;
        }
        if (!given.insert(name).second) {
            error = name + " is given more than once";
            return options;
        }
        if (equals == std::string::npos) {
            if (i + 1 == args.size()) {
                error = name + " needs a value";
                return options;
            }
            value = args[++i];
        }
        if (name == "--out") {
            if (value.empty()) {
                error = "--out needs a directory";
                return options;
            }
            options.out = value;
        } else if (name == "--until") {
            double percent = 0.0;
            if (!read_percent(value, percent)) {
                error = "--until needs a percentage above 0, such as 2 or 0.5, not '" + value + "'";
                return options;
            }
            options.until = percent / 100;
        } else {
            int count = 0;
            if (!read_count(value, count)) {
                error = count_refused(name, value);
                return options;
            }
            if (name == "--runs") {
                options.runs = count;
                options.runs_given = true;
            } else {
                options.max_runs = count;
                max_given = true;
            }
        }
    }
    if (max_given && options.until == 0.0) {
        error = "--max-runs goes with --until";
    } else if (options.until > 0.0 && options.max_runs < fewest_runs(options)) {
        error = "--max-runs " + std::to_string(options.max_runs) + " is below the " +
                std::to_string(fewest_runs(options)) + " runs --until makes first";
    }
    return options;
}

int fewest_runs(const sortrun_options& options) {
    if (options.until == 0.0 || options.runs_given) return options.runs;
    return static_cast<int>(fewest_for_a_median_interval());
}

std::string usage_text() {
    const std::string fewest = std::to_string(fewest_for_a_median_interval());
    return "Usage: sortrun [--runs N] [--out DIR] [--until PCT [--max-runs N]] [PROGRAM ...]\n"
           "\n"
           "Runs each PROGRAM (by default the velmora beside sortrun) N times, each program in\n"
           "a directory of its own under DIR, where its runs append to one 'test log.txt', and\n"
           "feeds Enter to every run. Two or more programs run alternately, in balanced rounds\n"
           "(A B, B A, A B, ...), so that a drift of the machine over time falls on all alike.\n"
           "At the end it shows sortlog's table of the log, or, with two or more programs,\n"
           "sortlog's comparison of each later program's log against the first one's.\n"
           "\n"
           "Options:\n"
           "  --runs N        runs of each program (default 10); with --until, the fewest\n"
           "  --out DIR       where the programs' directories go (default runs); a name is\n"
           "                  the program's file name, numbered (1-velmora) where two clash\n"
           "  --until PCT     after " + fewest + " runs (the fewest for a median's 95% interval), go\n"
           "                  on until every size's median interval lies within +-PCT % of\n"
           "                  its median in every log, or --max-runs is reached\n"
           "  --max-runs N    the most runs of each program with --until (default 50)\n"
           "  -h, --help      this text\n"
           "  --version       sortrun's version\n"
           "\n"
           "Progress goes to standard error: a line updated in place on a terminal (as wide\n"
           "as COLUMNS or the terminal says), a line per run otherwise. A run fails when it\n"
           "exits with a status other than 0 or its log did not grow by the whole records\n"
           "of one run; it is named and the other runs go on. A program is refused before\n"
           "the first run when it is not found, and a log when it is no regular file or\n"
           "another sortrun appends to it ('test log.txt.lock' beside it names that one).\n"
           "Ctrl-C, SIGTERM and SIGHUP are passed on to the running program's process\n"
           "group, which ends as its own handling has it (every whole record stays in the\n"
           "log), killed after 10 s; then the result so far is shown.\n"
           "\n"
           "Exit status: 0 every run passed; 1 a run failed or sortlog could not show the\n"
           "result; 2 the command line is wrong or a program is not found; 3 a directory\n"
           "cannot be made, a log is no regular file or in use by another sortrun; 129,\n"
           "130, 143 (128 + the signal) SIGHUP, Ctrl-C, SIGTERM.\n";
}
