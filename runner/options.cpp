#include "runner/options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "common/record_forms.h"
#include "libsortlog/cli/declared_options.h"
#include "libsortlog/format/read_fixed.h"
#include "libsortlog/stats/intervals.h"
#include "runner/exit_status.h"

namespace {

bool read_count(const std::string& text, int& value) {
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && at == end && value > 0;
}

// A percentage, read as the log's numbers are, so that no locale and no
// C++ library reads it differently.
bool read_percent(const std::string& text, double& value) {
    return !text.empty() && text.front() != '-' && read_fixed(text, 0, value) == text.size() &&
           std::isfinite(value) && value > 0;
}

// "--runs needs a whole number above 0, not '0'"; without a value, only
// what it needs.
std::string needs(const std::string& name, const std::string& what, const std::string& value) {
    return name + " needs " + what + (value.empty() ? "" : ", not '" + value + "'");
}

value_rule count_rule(const std::string& name) {
    return [name](std::string& value) {
        int count = 0;
        if (!read_count(value, count)) return needs(name, "a whole number above 0", value);
        // Rewritten as CLI11 reads it alike: "010" is ten here, octal there.
        value = std::to_string(count);
        return std::string();
    };
}

std::string percent_rule(std::string& value) {
    double percent = 0.0;
    if (!read_percent(value, percent)) {
        return needs("--until", "a percentage above 0, such as 2 or 0.5", value);
    }
    value = exact_text(percent / 100);
    return "";
}

std::string cpus_rule(const std::string& value) {
    cpu_count_list ignored;
    return read_cpu_counts(value, ignored);
}

std::string directory_rule(const std::string& value) {
    return value.empty() ? "--out needs a directory" : "";
}

// sortrun's options, each declared once with its value, its check, its help
// and what it goes with. CLI11 parses the command line by these
// declarations, and the help is written from them.
struct declarations {
    // Declared to parse into options.
    explicit declarations(sortrun_options& options);

    CLI::App app{"", "sortrun"};
    const CLI::Option* runs = nullptr;
    const CLI::Option* cpus = nullptr;
    std::string cpus_text;
    const CLI::Option* programs = nullptr;
    // The message for the first value a check refused.
    std::string refused;
};

declarations::declarations(sortrun_options& options) {
    read_by_these_rules(app);
    const sortrun_options defaults;
    runs = checked_value(
        app.add_option("--runs", options.runs,
                       "runs of each program (default " + std::to_string(defaults.runs) +
                           "); with --until, the fewest"),
        "N", refused, count_rule("--runs"));
    checked_value(app.add_option("--out", options.out,
                                 "where the programs' directories go (default " + defaults.out +
                                     "); a name is the program's file name, numbered "
                                     "(1-velmora) where two clash"),
                  "DIR", refused, directory_rule);
    CLI::Option* until = checked_value(
        app.add_option("--until", options.until,
                       "after " + std::to_string(fewest_for_a_median_interval()) +
                           " runs (the fewest for a median's 95% interval), go on until every "
                           "size's median interval lies within " +
                           unbroken("+-PCT %") +
                           " of its median in every log, or --max-runs is reached"),
        "PCT", refused, percent_rule);
    checked_value(app.add_option("--max-runs", options.max_runs,
                                 "the most runs of each program with --until (default " +
                                     std::to_string(defaults.max_runs) + ")"),
                  "N", refused, count_rule("--max-runs"))
        ->needs(until);
    cpus = checked_value(
        app.add_option("--cpus", cpus_text,
                       "run each program with each count of CPUs in LIST (1,2,4 or 1-8, or all: "
                       "1, 2, 4, ... up to the CPUs sortrun may use), each count's runs in a log "
                       "of their own (DIR/PROGRAM/cpus-N), and show how the speedup scales"),
        "LIST", refused, cpus_rule);
    programs = app.add_option("PROGRAM", options.programs);
    app.set_help_flag("-h,--help", "this text");
    app.add_flag("--version", "sortrun's version");
}

// What CLI11 left over: only the "--" that ends the options, as every other
// word is a program.
std::string leftover(const declarations& d) {
    for (const std::string& word : d.app.remaining()) {
        if (word != "--") return "unexpected argument '" + word + "'";
    }
    return "";
}

// An option given without the one it goes with ("--max-runs goes with
// --until"). By hand, not CLI11's own refusal: in sortrun's words, and told
// before what CLI11 says of anything else.
std::string alone(const declarations& d) {
    for (const CLI::Option* option : d.app.get_options()) {
        if (option->count() == 0) continue;
        for (const CLI::Option* needed : option->get_needs()) {
            if (needed->count() == 0)
                return option->get_name() + " goes with " + needed->get_name();
        }
    }
    return "";
}

bool goes_with(const CLI::Option* option, const CLI::Option* other) {
    const auto needed = option->get_needs();
    return std::any_of(needed.begin(), needed.end(),
                       [other](const CLI::Option* n) { return n == other; });
}

// "Usage: sortrun [--runs N] ... [PROGRAM ...]": each option with a value,
// one that goes with another inside that one's brackets.
std::string usage_line(const declarations& d) {
    const auto options = d.app.get_options();
    std::string line = "Usage: " + d.app.get_name();
    for (const CLI::Option* option : options) {
        if (!option->nonpositional() || !takes_value(option) || !option->get_needs().empty()) {
            continue;
        }
        line += " [" + with_value(option);
        for (const CLI::Option* other : options) {
            if (goes_with(other, option)) line += " [" + with_value(other) + "]";
        }
        line += "]";
    }
    line += " [" + d.programs->get_name(true) + " ...]";
    // Wrapped between brackets, the lines after the first under the options.
    constexpr std::size_t width = 80;
    const std::string indent(std::string("Usage: ").size() + d.app.get_name().size() + 1, ' ');
    std::string wrapped;
    std::size_t start = 0;
    while (line.size() - start > width - (start == 0 ? 0 : indent.size())) {
        const std::size_t room = width - (start == 0 ? 0 : indent.size());
        std::size_t cut = line.rfind(" [", start + room);
        // A bracket opened inside another stays with it: cut where none is open.
        while (cut != std::string::npos && cut > start) {
            const std::string before = line.substr(0, cut);
            if (std::count(before.begin(), before.end(), '[') ==
                std::count(before.begin(), before.end(), ']')) {
                break;
            }
            cut = line.rfind(" [", cut - 1);
        }
        if (cut == std::string::npos || cut <= start) break;
        wrapped += (start == 0 ? "" : indent) + line.substr(start, cut - start) + '\n';
        start = cut + 1;
    }
    return wrapped + (start == 0 ? "" : indent) + line.substr(start) + '\n';
}

std::string help_text(const declarations& d) {
    std::string text = usage_line(d) + '\n';
    text += help_paragraph(
        "Runs each PROGRAM (by default the velmora beside sortrun) N times, each program in a "
        "directory of its own under DIR, where its runs append to one " +
        unbroken("'" + std::string(log_file_name) + "'") +
        ", and feeds Enter to every run. Two or more programs run alternately, in balanced "
        "rounds (A B, B A, A B, ...), so that a drift of the machine over time falls on all "
        "alike. At the end it shows sortlog's table of the log, or, with two or more "
        "programs, sortlog's comparison of each later program's log against the first one's.");
    text += '\n' + options_section(d.app,
                                   "take what follows as programs, even if they start "
                                   "with '-'");
    text +=
        '\n' +
        help_paragraph(
            "Progress goes to standard error: a line updated in place on a terminal (as wide as "
            "COLUMNS or the terminal says), a line per run otherwise. A run fails when it exits "
            "with a status other than 0 or its log did not grow by the whole records of one run; "
            "it is named and the other runs go on. A program is refused before the first run when "
            "it is not found, and a log when it is no regular file or another sortrun appends to "
            "it (" +
            unbroken("'" + std::string(log_file_name) + ".lock'") +
            " beside it names that one). Ctrl-C, SIGTERM and SIGHUP are passed on to the running "
            "program's process group, which ends as its own handling has it (every whole record "
            "stays in the log), killed after 10 s; then the result so far is shown.");
    text +=
        '\n' +
        exit_status_section({
            {sortrun_done, "every run passed"},
            {sortrun_run_failed, "a run failed or sortlog could not show the result"},
            {sortrun_usage_error, "the command line is wrong or a program is not found"},
            {sortrun_cannot_prepare,
             "a directory cannot be made, a log is no regular file or in use by another sortrun"},
            {sortrun_hung_up, "SIGHUP (128 + the signal)"},
            {sortrun_interrupted, "Ctrl-C (128 + the signal)"},
            {sortrun_terminated, "SIGTERM (128 + the signal)"},
        });
    return text;
}

}  // namespace

sortrun_options parse_options(const std::vector<std::string>& args, std::string& error) {
    sortrun_options options;
    declarations d(options);
    const parsed_line parsed = parse_declared(d.app, args, d.refused, [&d] { return leftover(d); });
    options.help = parsed.help;
    options.version = parsed.version;
    error = parsed.problem;
    if (!error.empty() || parsed.help || parsed.version) return options;
    options.runs_given = d.runs->count() > 0;
    options.cpus_given = d.cpus->count() > 0;
    if (options.cpus_given) read_cpu_counts(d.cpus_text, options.cpus);
    error = alone(d);
    if (error.empty() && options.until > 0.0 && options.max_runs < fewest_runs(options)) {
        error = "--max-runs " + std::to_string(options.max_runs) + " is below the " +
                std::to_string(fewest_runs(options)) + " runs --until makes first";
    }
    // Anything else CLI11 refused, in its own words.
    if (error.empty()) error = parsed.cli11_error;
    return options;
}

int fewest_runs(const sortrun_options& options) {
    if (options.until == 0.0 || options.runs_given) return options.runs;
    return static_cast<int>(fewest_for_a_median_interval());
}

// Only what the declarations say is asked of them: where they would parse to
// is no matter.
std::string usage_text() {
    sortrun_options nowhere;
    return help_text(declarations(nowhere));
}

std::vector<std::string> sortrun_option_names() {
    sortrun_options nowhere;
    return option_names(declarations(nowhere).app);
}
