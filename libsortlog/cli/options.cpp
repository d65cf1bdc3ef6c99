#include "libsortlog/cli/options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string_view>
#include <utility>

#include "libsortlog/cli/exit_status.h"
#include "libsortlog/cli/declared_options.h"
#include "libsortlog/compare/compare.h"
#include "libsortlog/format/fixed_text.h"
#include "libsortlog/model/log_input.h"
#include "libsortlog/format/read_fixed.h"

namespace {

// ---- What goes together ----------------------------------------------------

// The outputs that show several logs side by side, or compare each with the
// baseline; the others show one log.
bool takes_several_logs(output_mode mode) {
    return mode != output_mode::json && mode != output_mode::every_run &&
           mode != output_mode::every_run_markdown;
}

struct output_form {
    output_mode mode;
    std::array<std::string_view, 2> options;  // the output options that ask for it
};

// Every output on standard output with the options that ask for it: the
// combinations that work. Any other mix of these options is refused. The
// help's usage lines are made from this list.
constexpr output_form output_forms[] = {
    {output_mode::table, {}},
    {output_mode::every_run, {"--runs"}},
    {output_mode::csv, {"--csv"}},
    {output_mode::json, {"--json"}},
    {output_mode::comparison, {"--compare"}},
    {output_mode::comparison_csv, {"--compare", "--csv"}},
    {output_mode::markdown, {"--markdown"}},
    {output_mode::every_run_markdown, {"--markdown", "--runs"}},
    {output_mode::comparison_markdown, {"--compare", "--markdown"}},
    {output_mode::scaling, {"--scaling"}},
    {output_mode::scaling_csv, {"--scaling", "--csv"}},
    {output_mode::scaling_json, {"--scaling", "--json"}},
    {output_mode::scaling_markdown, {"--scaling", "--markdown"}},
};

// What an option such as --threads changes: some outputs on standard output,
// and perhaps the chart, and every output when a modifier named in also is
// given too, and some outputs only when they show several logs. Given where
// it would change nothing, it is refused rather than ignored.
struct reach {
    std::vector<output_mode> modes;
    bool chart = false;
    std::vector<std::string> also;
    std::vector<output_mode> with_several_logs;
};

// sortlog's options, each declared once with its value, its check, its help
// and what it goes with. CLI11 parses the command line by these declarations,
// and the help is written from them.
struct declarations {
    CLI::App app{"", "sortlog"};
    std::vector<const CLI::Option*> outputs;                      // what output is written
    const CLI::Option* chart = nullptr;                           // --svg
    const CLI::Option* report = nullptr;                          // --html
    std::vector<std::pair<const CLI::Option*, reach>> modifiers;  // what changes it
    const CLI::Option* log = nullptr;                             // LOG
    // The message for the first value a check refused; CLI11 stops at it.
    std::string refused;
    // --threads as given, "8" or "8,2,2", read into the options after parsing.
    std::string threads;
};

// The count --threads names, 0 when it is no whole number from 1 to
// most_threads. Decimal only: CLI11 would read 010 as octal.
unsigned thread_count(const std::string& text) {
    if (text.empty() || text.size() > 7) return 0;
    unsigned count = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return 0;
        count = count * 10 + static_cast<unsigned>(c - '0');
    }
    return count <= most_threads ? count : 0;
}

// The counts of "8" or "8,2,2"; empty when any of them is no count.
std::vector<unsigned> thread_counts(const std::string& text) {
    std::vector<unsigned> counts;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const unsigned count = thread_count(text.substr(start, comma - start));
        if (count == 0) return {};
        counts.push_back(count);
        if (comma == text.size()) return counts;
        start = comma + 1;
    }
}

bool not_empty(const std::string& value) { return !value.empty(); }

// The rule of a value that accept takes (and may rewrite), refused with message.
value_rule refused_with(std::string message, std::function<bool(std::string&)> accept) {
    return [message = std::move(message), accept = std::move(accept)](std::string& value) {
        return accept(value) ? std::string() : message;
    };
}

// An option with a value: its name, the value's name in the help, what the
// value must be ("NAME needs WHAT" when it is missing or refused), its help.
template <typename T>
CLI::Option* add_value(declarations& d, const std::string& name, const std::string& value_name,
                       T& target, const std::string& what, std::function<bool(std::string&)> accept,
                       const std::string& help) {
    return checked_value(d.app.add_option(name, target, help), value_name, d.refused,
                         refused_with(name + " needs " + what, std::move(accept)));
}

// The names, such as an output form's options, one blank apart.
template <typename names_type>
std::string joined(const names_type& names) {
    std::string text;
    for (const std::string_view name : names) {
        if (name.empty()) continue;
        if (!text.empty()) text += ' ';
        text += name;
    }
    return text;
}

// The band --noise names, a percentage, as a fraction; NaN when it is no
// number from 0 to below 100. Read by the log reader's own conversion: some
// C++ libraries (libc++ before 20) have no floating-point from_chars, and
// strtod follows the locale.
double noise_band(const std::string& text) {
    double percent = 0.0;
    if (read_fixed(text, 0, percent) != text.size() || !(percent >= 0 && percent < 100)) {
        return std::nan("");
    }
    return percent / 100;
}

void declare(declarations& d, sortlog_options& options) {
    CLI::App& app = d.app;
    read_by_these_rules(app);

    // One line each: sortlog(1) is the options' full reference.
    d.outputs.push_back(app.add_flag("--runs")->description(
        "list every run and every suspect entry after the table"));
    d.outputs.push_back(app.add_flag("--csv")->description("print one row per entry instead"));
    d.chart = add_value(d, "--svg", "CHART", options.chart_path, "the name of the chart file",
                        not_empty, "also write an SVG chart of speedup against size to CHART");
    d.outputs.push_back(app.add_flag("--json")->description(
        "print the log as Google Benchmark JSON instead"));
    d.report = add_value(d, "--html", "FILE", options.report_path, "the name of the report file",
                         not_empty, "also write a self-contained HTML report to FILE");
    d.outputs.push_back(app.add_flag("--markdown")->description(
        "print the table, the runs or the comparison as Markdown instead"));
    d.outputs.push_back(add_value(d, "--compare", "BASELINE", options.baseline_path,
                                  "the baseline log", not_empty,
                                  "has the speedup changed from the log BASELINE to each LOG?"));
    d.outputs.push_back(app.add_flag("--scaling")->description(
        "how the speedup scales with the CPUs, a LOG made at each count"));
    const auto accept_threads = [](std::string& value) {
        const unsigned count = thread_count(value);
        value = std::to_string(count);
        return count > 0;
    };
    const std::string a_count = "a number of threads from 1 to " + std::to_string(most_threads);
    d.modifiers.emplace_back(
        add_value(d, "--threads", "N[,N...]", d.threads,
                  a_count + ", or one per LOG separated by commas",
                  [](std::string& value) {
                      const std::vector<unsigned> counts = thread_counts(value);
                      if (counts.empty()) return false;
                      value.clear();
                      for (const unsigned count : counts) {
                          value += (value.empty() ? "" : ",") + std::to_string(count);
                      }
                      return true;
                  },
                  "the ideal speedup of every LOG, or of each in order (8,2,2)"),
        reach{{output_mode::table, output_mode::every_run, output_mode::json,
               output_mode::comparison, output_mode::comparison_csv, output_mode::markdown,
               output_mode::every_run_markdown, output_mode::comparison_markdown,
               output_mode::scaling, output_mode::scaling_csv, output_mode::scaling_json,
               output_mode::scaling_markdown},
              true,
              {"--exclude-suspect"},
              // The CSV of several logs gives each one's ideal and suspect entries.
              {output_mode::csv}});
    d.modifiers.emplace_back(
        add_value(d, "--baseline-threads", "N", options.baseline_threads, a_count,
                  accept_threads,
                  "the ideal speedup of BASELINE; by default as --threads"),
        reach{{output_mode::comparison, output_mode::comparison_csv, output_mode::comparison_markdown},
              false,
              {},
              {}});
    d.modifiers.emplace_back(
        add_value(
            d, "--noise", "PCT", options.noise, "a percentage from 0 to below 100",
            [](std::string& value) {
                const double band = noise_band(value);
                if (std::isnan(band)) return false;
                value = exact_text(band);
                return true;
            },
            "the noise band of --compare in % (default " +
                fixed_text(default_noise_band * 100, 0) + ")"),
        reach{{output_mode::comparison, output_mode::comparison_csv,
               output_mode::comparison_markdown},
              false,
              {},
              {}});
    d.modifiers.emplace_back(
        app.add_flag("--exclude-suspect", options.exclude_suspect)
            ->description("leave suspect entries out of every figure"),
        reach{{output_mode::table, output_mode::every_run, output_mode::csv, output_mode::json,
               output_mode::comparison, output_mode::comparison_csv, output_mode::markdown,
               output_mode::every_run_markdown, output_mode::comparison_markdown,
               output_mode::scaling, output_mode::scaling_csv, output_mode::scaling_json,
               output_mode::scaling_markdown},
              true,
              {},
              {}});
    d.log = app.add_option("LOG", options.log_paths)
                ->transform(value_check(d.refused, refused_with("the log's name is empty", not_empty)));
    app.set_help_flag("-h,--help", "show this text");
    app.add_flag("--version", "print sortlog's version");
}

// ---- Parsing ---------------------------------------------------------------

// What CLI11 left over, unknown options told apart before: a second log.
// By hand: CLI11 keeps extras unnamed, and a second log is told from a word
// given where no log was taken.
std::string second_log(const declarations& d) {
    bool options_ended = false;
    for (const std::string& a : d.app.remaining()) {
        // CLI11 leaves the "--" that ends the options among the rest.
        if (a == "--" && !options_ended) {
            options_ended = true;
        } else if (d.log->results().empty()) {
            // No log was taken, so this is no second one: say what it is.
            return "unexpected argument '" + a + "'";
        } else {
            const std::string& first = d.log->results().front();
            std::string message = "more than one log named ('";
            message.append(first).append("', '").append(a);
            message.append("'); to compare two logs: sortlog --compare '").append(first);
            message.append("' '").append(a).append("'");
            return message;
        }
    }
    return "";
}

bool in_form(const output_form& form, const std::string& name) {
    return std::find(form.options.begin(), form.options.end(), name) != form.options.end();
}

// The output the given output options ask for, or why they do not go
// together: the first two of them, in the order given, that no form has both of.
// By hand, not excludes(): the forms are one table that also writes the
// help's usage lines, and CLI11 would name the pair in declaration order.
std::string output_mode_of(const declarations& d, output_mode& mode) {
    std::vector<std::string> given;
    for (const CLI::Option* option : d.app.parse_order()) {
        const std::string name = option->get_name();
        if (std::find(d.outputs.begin(), d.outputs.end(), option) != d.outputs.end() &&
            std::find(given.begin(), given.end(), name) == given.end()) {
            given.push_back(name);
        }
    }
    for (const output_form& form : output_forms) {
        const auto named = static_cast<std::size_t>(
            std::count_if(form.options.begin(), form.options.end(),
                          [](std::string_view name) { return !name.empty(); }));
        if (named == given.size() &&
            std::all_of(given.begin(), given.end(),
                        [&form](const std::string& name) { return in_form(form, name); })) {
            mode = form.mode;
            return "";
        }
    }
    for (auto first = given.begin(); first != given.end(); ++first) {
        for (auto second = first + 1; second != given.end(); ++second) {
            if (std::none_of(std::begin(output_forms), std::end(output_forms),
                             [&](const output_form& form) {
                                 return in_form(form, *first) && in_form(form, *second);
                             })) {
                return *first + " and " + *second + " exclude each other";
            }
        }
    }
    return joined(given) + " do not go together";
}

const output_form& form_of(output_mode mode) {
    return *std::find_if(std::begin(output_forms), std::end(output_forms),
                         [mode](const output_form& form) { return form.mode == mode; });
}

bool reaches(const reach& r, output_mode mode) {
    return std::find(r.modes.begin(), r.modes.end(), mode) != r.modes.end();
}

// Whether a modifier that r names in also was given.
bool widened(const declarations& d, const reach& r) {
    return std::any_of(d.modifiers.begin(), d.modifiers.end(), [&r](const auto& modifier) {
        return modifier.first->count() > 0 &&
               std::find(r.also.begin(), r.also.end(), modifier.first->get_name()) != r.also.end();
    });
}

// An option such as --threads given where it changes nothing.
std::string out_of_reach(const declarations& d, output_mode mode, std::size_t logs) {
    for (const auto& [option, r] : d.modifiers) {
        const bool file_output = d.chart->count() > 0 || d.report->count() > 0;
        const bool several = logs > 1 && std::find(r.with_several_logs.begin(),
                                                   r.with_several_logs.end(),
                                                   mode) != r.with_several_logs.end();
        if (option->count() == 0 || reaches(r, mode) || several || (r.chart && file_output) ||
            widened(d, r)) {
            continue;
        }
        const std::string output = joined(form_of(mode).options);
        // "without --svg, --html or --exclude-suspect"
        std::vector<std::string> missing;
        if (r.chart) missing = {"--svg", "--html"};
        missing.insert(missing.end(), r.also.begin(), r.also.end());
        std::string without;
        for (std::size_t i = 0; i < missing.size(); ++i) {
            without += (i == 0 ? " without " : i + 1 == missing.size() ? " or " : ", ") + missing[i];
        }
        return option->get_name() + " has no effect on the output of " +
               (output.empty() ? "the table" : output) + without;
    }
    return "";
}

// Standard input holds one log at most, and standard output holds the
// output, not the chart.
std::string standard_streams_misused(const sortlog_options& options) {
    const auto from_input = static_cast<std::size_t>(
        std::count(options.log_paths.begin(), options.log_paths.end(), standard_input_name));
    if (compares(options.mode) && options.baseline_path == standard_input_name &&
        from_input > 0) {
        return options.log_paths.size() == 1
                   ? "the log and the baseline cannot both be standard input ('-')"
                   : "a log and the baseline cannot both be standard input ('-')";
    }
    if (from_input > 1) return "standard input ('-') can be one of the logs at most";
    if (options.chart_path == standard_input_name) {
        return "--svg - would put the chart into the output on standard output; name a file "
               "(./- for one called '-')";
    }
    if (options.report_path == standard_input_name) {
        return "--html - would put the report into the output on standard output; name a file "
               "(./- for one called '-')";
    }
    if (!options.report_path.empty() && options.report_path == options.chart_path) {
        return "--svg and --html name the same file";
    }
    return "";
}

const CLI::Option* output_option(const declarations& d, std::string_view name);

// --json and --runs show one log; --threads names one count or one per log.
std::string several_logs_misused(const declarations& d, sortlog_options& options) {
    const std::size_t logs = options.log_paths.size();
    if (logs > 1 && !scales(options.mode)) {
        for (const char* one_log_only : {"--json", "--runs"}) {
            if (output_option(d, one_log_only)->count() > 0) {
                return std::string(one_log_only) + " shows one log, and " +
                       std::to_string(logs) + " logs are named";
            }
        }
    }
    if (!d.threads.empty()) options.threads = thread_counts(d.threads);
    if (scales(options.mode) && !options.threads.empty() && options.threads.size() != logs) {
        return "--threads names " + std::to_string(options.threads.size()) +
               (options.threads.size() == 1 ? " CPU count" : " CPU counts") + " for " +
               std::to_string(logs) + (logs == 1 ? " log" : " logs") +
               "; with --scaling it names each log's, one per log in order";
    }
    if (options.threads.size() > 1 && options.threads.size() != logs) {
        return "--threads names " + std::to_string(options.threads.size()) +
               " thread counts for " + std::to_string(logs) + (logs == 1 ? " log" : " logs") +
               "; give one for every log, or one per log in order";
    }
    return "";
}

// ---- Help ------------------------------------------------------------------

const CLI::Option* output_option(const declarations& d, std::string_view name) {
    return *std::find_if(d.outputs.begin(), d.outputs.end(),
                         [name](const CLI::Option* option) { return option->get_name() == name; });
}

// One line for each form of output, with what may go beside it.
// The column where a usage line that is too long goes on: under the options.
constexpr std::size_t usage_column = 15;

// One entry for each form of output, with what may go beside it; a long one
// goes on in lines under its options.
std::string usage(const declarations& d) {
    std::string text;
    for (const output_form& form : output_forms) {
        std::vector<std::string> words{"sortlog"};
        for (const std::string_view name : form.options) {
            if (!name.empty()) words.push_back(with_value(output_option(d, name)));
        }
        std::string chart = "[" + with_value(d.chart);
        std::vector<std::string> beside;
        for (const auto& [option, r] : d.modifiers) {
            if (reaches(r, form.mode)) {
                beside.push_back("[" + with_value(option) + "]");
            } else if (r.chart) {
                chart += " [" + with_value(option) + "]";
            }
        }
        words.push_back(chart + ']');
        words.push_back("[" + with_value(d.report) + "]");
        words.insert(words.end(), beside.begin(), beside.end());
        words.push_back("[" + d.log->get_name(true) + (takes_several_logs(form.mode) ? "...]" : "]"));
        std::string line = text.empty() ? "Usage:" : "      ";
        std::size_t column = line.size();
        for (const std::string& word : words) {
            if (column + 1 + word.size() > help_width) {
                line += '\n' + std::string(usage_column - 1, ' ');
                column = usage_column - 1;
            }
            line += ' ' + word;
            column += 1 + word.size();
        }
        text += line + '\n';
    }
    return text;
}

std::string help_text(const declarations& d) {
    std::string text = usage(d) + '\n';
    text += help_paragraph("Summarises, exports or compares the logs that velmora and tessik append "
                  "to. LOG is by default " +
                  unbroken("'" + std::string(log_file_name) + "'") +
                  " in the working directory; " + unbroken("'-'") +
                  " reads it (or BASELINE) from standard input. Several LOGs are shown side by side, or "
                  "with --compare each against BASELINE.");
    text += '\n' + options_section(d.app, "take what follows as the log's name, even if it "
                                           "starts with '-'");
    text += '\n' + exit_status_section({
        {sortlog_done, "the log was read (text that is no record does not change this)"},
        {sortlog_file_error, "a log cannot be read, an output cannot be written, or memory ran out"},
        {sortlog_usage_error, "a wrong command line, or an output that would overwrite a log or the chart"},
        {sortlog_no_records, "the log (or the baseline) holds no record"},
    });
    text += '\n' + help_paragraph("man sortlog tells the rest: each output and its statistics, which "
                         "options go together, and how the log is read.");
    return text;
}

}  // namespace

std::string parse_sortlog_options(const std::vector<std::string>& arguments,
                                  sortlog_options& options) {
    declarations d;
    declare(d, options);
    const parsed_line parsed =
        parse_declared(d.app, arguments, d.refused, [&d] { return second_log(d); });
    options.help = parsed.help;
    options.version = parsed.version;
    if (!parsed.problem.empty() || parsed.help || parsed.version) return parsed.problem;
    if (std::string problem = output_mode_of(d, options.mode); !problem.empty()) return problem;
    if (std::string problem = out_of_reach(d, options.mode, options.log_paths.size());
        !problem.empty()) return problem;
    if (std::string problem = several_logs_misused(d, options); !problem.empty()) return problem;
    if (std::string problem = standard_streams_misused(options); !problem.empty()) return problem;
    // Anything else CLI11 refused, in its own words.
    return parsed.cli11_error;
}

unsigned threads_of(const sortlog_options& options, std::size_t log) {
    if (options.threads.empty()) return 0;
    return options.threads.size() == 1 ? options.threads.front() : options.threads.at(log);
}

std::string sortlog_help() {
    sortlog_options unused;
    declarations d;
    declare(d, unused);
    return help_text(d);
}

std::vector<std::string> sortlog_option_names() {
    sortlog_options unused;
    declarations d;
    declare(d, unused);
    return option_names(d.app);
}
