// sortlog's options: the parser and the help, both made from the same
// declarations.
#include "libsortlog/cli/options.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/series.h"
#include "libsortlog/cli/command.h"
#include "libsortlog/compare/compare.h"
#include "libsortlog/text/compare_report.h"
#include "libsortlog/text/csv.h"
#include "libsortlog/stats/mann_whitney.h"
#include "libsortlog/text/runs_report.h"
#include "libsortlog/model/summary.h"
#include "libsortlog/model/suspects.h"
#include "tests/sortlog/scratch_directory.h"

namespace {

using arguments = std::vector<std::string>;

std::string refusal(const arguments& given) {
    sortlog_options options;
    return parse_sortlog_options(given, options);
}

// The text with each run of blanks, line breaks and indents included, made
// one space: a phrase is found wherever the help's lines break it.
std::string flowing(const std::string& text) {
    return std::regex_replace(text, std::regex("\\s+"), " ");
}

TEST(sortlog_options, take_a_value_as_the_next_argument_or_after_equals) {
    struct case_ {
        arguments given;
        std::string log;
        std::string chart;
        std::string baseline;
        unsigned threads;
    };
    const case_ cases[] = {
        {{}, "test log.txt", "", "", 0},
        {{"--svg", "c.svg", "log"}, "log", "c.svg", "", 0},
        {{"log", "--svg=c.svg"}, "log", "c.svg", "", 0},
        {{"--compare", "base", "--threads=8", "log"}, "log", "", "base", 8},
        {{"--compare=base", "--threads", "8"}, "test log.txt", "", "base", 8},
        {{"--threads", "010"}, "test log.txt", "", "", 10},  // decimal, not octal
        {{"--threads=1048576"}, "test log.txt", "", "", 1048576},
        // "--" ends the options, also after an option's value.
        {{"--", "-odd"}, "-odd", "", "", 0},
        {{"--", "-5"}, "-5", "", "", 0},
        {{"--svg", "c.svg", "--", "--csv"}, "--csv", "c.svg", "", 0},
        {{"-"}, "-", "", "", 0},
        // A name from the root is a path on Windows too, not an option.
        {{"/logs/new.txt", "--compare", "/logs/old.txt"}, "/logs/new.txt", "", "/logs/old.txt", 0},
        // A value is the next argument, whatever it is.
        {{"--svg", "--csv", "log"}, "log", "--csv", "", 0},
        {{"--compare", "-", "log"}, "log", "", "-", 0},
    };
    for (const case_& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.given));
        sortlog_options options;
        ASSERT_EQ(parse_sortlog_options(c.given, options), "");
        EXPECT_EQ(options.log_path, c.log);
        EXPECT_EQ(options.chart_path, c.chart);
        EXPECT_EQ(options.baseline_path, c.baseline);
        EXPECT_EQ(options.threads, c.threads);
        EXPECT_FALSE(options.help);
    }
}

TEST(sortlog_options, take_the_noise_band_in_percent_and_exclude_suspect_as_a_flag) {
    sortlog_options options;
    ASSERT_EQ(parse_sortlog_options({"--compare", "a"}, options), "");
    EXPECT_DOUBLE_EQ(options.noise, 0.02);
    EXPECT_FALSE(options.exclude_suspect);
    ASSERT_EQ(parse_sortlog_options({"--compare", "a", "--noise", "2.5", "--csv"}, options), "");
    EXPECT_DOUBLE_EQ(options.noise, 0.025);
    ASSERT_EQ(parse_sortlog_options({"--compare=a", "--noise=0"}, options), "");
    EXPECT_DOUBLE_EQ(options.noise, 0.0);
    ASSERT_EQ(parse_sortlog_options({"--compare=a", "--noise=.5"}, options), "");
    EXPECT_DOUBLE_EQ(options.noise, 0.005);
    // The ideal decides which entries are suspect, so it reaches the CSV
    // once they are left out.
    sortlog_options csv;
    ASSERT_EQ(parse_sortlog_options({"--csv", "--threads", "2", "--exclude-suspect"}, csv), "");
    EXPECT_TRUE(csv.exclude_suspect);
    EXPECT_EQ(csv.threads, 2U);
}

// Every mix of the output options, with and without --svg and --threads,
// either works or is refused with a message that names two of them.
TEST(sortlog_options, every_mix_of_outputs_works_or_is_refused_by_name) {
    const std::map<std::set<std::string>, output_mode> forms{
        {{}, output_mode::table},
        {{"--runs"}, output_mode::every_run},
        {{"--csv"}, output_mode::csv},
        {{"--json"}, output_mode::json},
        {{"--compare"}, output_mode::comparison},
        {{"--compare", "--csv"}, output_mode::comparison_csv},
    };
    const std::vector<std::string> outputs{"--runs", "--csv", "--json", "--compare"};
    const auto together = [&forms](const std::string& a, const std::string& b) {
        return std::any_of(forms.begin(), forms.end(), [&](const auto& form) {
            return form.first.count(a) && form.first.count(b);
        });
    };
    int refused = 0;
    for (unsigned mask = 0; mask < 16; ++mask) {
        for (const bool chart : {false, true}) {
            for (const bool threads : {false, true}) {
                // Given last first, so that the message's order is checked too.
                std::set<std::string> chosen;
                arguments given;
                for (std::size_t i = outputs.size(); i-- > 0;) {
                    if ((mask >> i & 1U) == 0) continue;
                    chosen.insert(outputs[i]);
                    given.push_back(outputs[i]);
                    if (outputs[i] == "--compare") given.emplace_back("base");
                }
                if (chart) given.insert(given.end(), {"--svg", "c.svg"});
                if (threads) given.insert(given.end(), {"--threads", "4"});
                SCOPED_TRACE(testing::PrintToString(given));
                sortlog_options options;
                const std::string problem = parse_sortlog_options(given, options);

                const auto form = forms.find(chosen);
                if (form == forms.end()) {
                    ++refused;
                    std::smatch names;
                    ASSERT_TRUE(std::regex_match(
                        problem, names, std::regex("(--\\w+) and (--\\w+) exclude each other")))
                        << problem;
                    const auto first = std::find(given.begin(), given.end(), names[1].str());
                    const auto second = std::find(given.begin(), given.end(), names[2].str());
                    EXPECT_LT(first, second);
                    EXPECT_NE(second, given.end());
                    EXPECT_FALSE(together(names[1], names[2]));
                } else if (threads && !chart &&
                           (form->second == output_mode::csv ||
                            form->second == output_mode::comparison_csv)) {
                    ++refused;
                    EXPECT_EQ(problem,
                              "--threads has no effect on the output of " +
                                  std::string(chosen.count("--compare") ? "--compare " : "") +
                                  "--csv without --svg, --html or --exclude-suspect");
                } else {
                    EXPECT_EQ(problem, "");
                    EXPECT_EQ(options.mode, form->second);
                    EXPECT_EQ(compares(options.mode), chosen.count("--compare") == 1);
                    EXPECT_EQ(options.chart_path, chart ? "c.svg" : "");
                    EXPECT_EQ(options.threads, threads ? 4U : 0U);
                }
            }
        }
    }
    EXPECT_EQ(refused, 4 * (16 - 6) + 2);
}

using sortlog_refusals = sortlog_in_scratch_directory;

TEST_F(sortlog_refusals, say_what_is_wrong_in_sortlog_words) {
    const std::string threads = "--threads needs a number of threads from 1 to 1048576";
    const std::map<std::string, std::vector<arguments>> cases{
        {"unknown option '--bogus'", {{"--bogus"}, {"--bogus", "--help"}, {"log", "--bogus"}}},
        {"unknown option '-x'", {{"-x", "log.txt"}}},
        // Before "--", whatever starts with '-' is an option: these are none.
        {"unknown option '-5'", {{"-5"}}},
        {"unknown option '---x'", {{"---x"}}},
        {"unknown option '-hx'", {{"-hx"}}},
        {"unknown option '-h=1'", {{"-h=1"}}},
        {"unknown option '--=x'", {{"--=x"}}},
        {"unknown option '--chart'; did you mean '--svg'?", {{"--chart", "x.svg"}}},
        {"--html needs the name of the report file", {{"--html"}, {"--html="}}},
        {"--html - would put the report into the output on standard output; name a file (./- "
         "for one called '-')",
         {{"--html", "-"}}},
        {"--svg and --html name the same file", {{"--svg", "r", "--html", "r"}}},
        {"unknown option '--jsno'; did you mean '--json'?", {{"--jsno"}}},
        {"unknown option '--CSV'; did you mean '--csv'?", {{"--CSV"}}},
        {"unknown option '-runs'; did you mean '--runs'?", {{"-runs"}}},
        {"unknown option '--exclude-suspects'; did you mean '--exclude-suspect'?",
         {{"--exclude-suspects"}}},
        {"more than one log named ('a.txt', 'b.txt'); to compare two logs: sortlog --compare "
         "'a.txt' 'b.txt'",
         {{"a.txt", "b.txt"}, {"--", "a.txt", "b.txt"}}},
        {"the log's name is empty", {{""}, {"--", ""}}},
        {"--svg needs the name of the chart file", {{"--svg"}, {"--svg="}, {"--svg=", "log"}}},
        {"--compare needs the baseline log", {{"--compare"}, {"--compare="}, {"--compare", ""}}},
        {threads,
         {{"--threads"},
          {"--threads", "0"},
          {"--threads=-2"},
          {"--threads", "2x"},
          {"--threads", "0x10"},
          {"--threads", "1048577"},
          {"--threads", "99999999999"}}},
        {"--svg is given more than once", {{"--svg", "a", "--svg", "b"}}},
        {"--threads is given more than once", {{"--threads", "2", "--threads=2"}}},
        {"--csv takes no value", {{"--csv=no"}, {"--csv=false"}}},
        {"--json and --csv exclude each other", {{"--json", "--csv"}}},
        {"--csv and --json exclude each other", {{"--csv", "--json"}}},
        {"--json and --compare exclude each other", {{"--json", "--compare", "a"}}},
        {"--compare and --runs exclude each other", {{"--compare=a", "--svg", "c.svg", "--runs"}}},
        {"--threads has no effect on the output of --csv without --svg, --html or "
         "--exclude-suspect",
         {{"--csv", "--threads", "2"}}},
        {"--noise needs a percentage from 0 to below 100",
         {{"--compare", "a", "--noise"},
          {"--compare", "a", "--noise", "x"},
          {"--compare", "a", "--noise=-1"},
          {"--compare", "a", "--noise", "100"},
          {"--compare", "a", "--noise", "2%"},
          {"--compare", "a", "--noise", "nan"},
          {"--compare", "a", "--noise", "inf"},
          {"--compare", "a", "--noise", "1e1"}}},
        {"--noise has no effect on the output of the table", {{"--noise", "2"}}},
        {"--noise has no effect on the output of --json", {{"--json", "--svg", "c", "--noise=1"}}},
        {"--exclude-suspect takes no value", {{"--exclude-suspect=yes"}}},
    };
    for (const auto& [message, lines] : cases) {
        for (const arguments& given : lines) {
            SCOPED_TRACE(testing::PrintToString(given));
            EXPECT_EQ(run(given), sortlog_usage_error);
            EXPECT_EQ(err_.str(), "sortlog: " + message + "\nTry 'sortlog --help'.\n");
            EXPECT_EQ(out_.str(), "");
        }
    }
}

TEST(sortlog_options, help_wins_over_everything_but_unknown_words) {
    for (const arguments& given :
         {arguments{"--help"}, arguments{"-h"}, arguments{"log", "-h"},
          arguments{"--json", "--csv", "--help"}, arguments{"--threads", "0", "-h"}}) {
        SCOPED_TRACE(testing::PrintToString(given));
        sortlog_options options;
        EXPECT_EQ(parse_sortlog_options(given, options), "");
        EXPECT_TRUE(options.help);
    }
    // After "--" it is a log's name.
    sortlog_options options;
    EXPECT_EQ(parse_sortlog_options({"--", "--help"}, options), "");
    EXPECT_FALSE(options.help);
    EXPECT_EQ(options.log_path, "--help");
}

// The entries of the help's Options section: each line that starts with two
// blanks and a dash, up to the blank line after them.
std::vector<std::string> option_entries(const std::string& help) {
    std::vector<std::string> entries;
    std::istringstream lines(help.substr(help.find("\nOptions:\n") + 10));
    for (std::string line; std::getline(lines, line) && !line.empty();) {
        if (line.rfind("  -", 0) == 0) entries.push_back(line.substr(2, line.find("  ", 2) - 2));
    }
    return entries;
}

TEST(sortlog_options, help_lists_exactly_the_options_the_parser_takes) {
    const std::string help = sortlog_help();
    std::vector<std::string> listed;
    for (const std::string& entry : option_entries(help)) {
        // "-h, --help", "--svg CHART", "--compare BASELINE", "--"
        SCOPED_TRACE(entry);
        std::vector<std::string> names;
        std::string value_name;
        std::istringstream words(entry);
        for (std::string word; words >> word;) {
            if (word[0] != '-') {
                value_name = word;
                continue;
            }
            if (word.back() == ',') word.pop_back();
            names.push_back(word);
        }
        listed.insert(listed.end(), names.begin(), names.end());
        // Each option takes the value its entry shows, or none.
        for (const std::string& name : names) {
            if (name.rfind("--", 0) != 0 || name == "--") continue;
            if (value_name.empty()) {
                EXPECT_EQ(refusal({name}), "");
                EXPECT_EQ(refusal({name + "=2"}), name + " takes no value");
            } else {
                // An option of --compare alone only changes its output.
                const std::string alone = refusal({name, "2"});
                const bool of_compare = alone.find("has no effect") != std::string::npos;
                EXPECT_EQ(of_compare ? refusal({"--compare", "a", name, "2"}) : alone, "");
                EXPECT_EQ(refusal({name}).rfind(name + " needs ", 0), 0U);
            }
        }
    }
    std::vector<std::string> declared = sortlog_option_names();
    declared.emplace_back("--");
    std::sort(listed.begin(), listed.end());
    std::sort(declared.begin(), declared.end());
    EXPECT_EQ(listed, declared);
    EXPECT_EQ(refusal({"--", "log"}), "");

    // Nor does the text name any option that is not one.
    const std::regex option_word("(^|[\\s(\\[])(--?[a-z][a-z-]*)");
    for (auto word = std::sregex_iterator(help.begin(), help.end(), option_word);
         word != std::sregex_iterator(); ++word) {
        EXPECT_NE(std::find(declared.begin(), declared.end(), (*word)[2].str()), declared.end())
            << (*word)[2];
    }
}

TEST(sortlog_options, help_gives_one_usage_line_for_each_form_of_output) {
    EXPECT_EQ(sortlog_help().substr(0, sortlog_help().find("\n\n") + 1),
              "Usage: sortlog [--svg CHART] [--threads N] [--exclude-suspect] [LOG]\n"
              "       sortlog --runs [--svg CHART] [--threads N] [--exclude-suspect] [LOG]\n"
              "       sortlog --csv [--svg CHART [--threads N]] [--exclude-suspect] [LOG]\n"
              "       sortlog --json [--svg CHART] [--threads N] [--exclude-suspect] [LOG]\n"
              "       sortlog --compare BASELINE [--svg CHART] [--threads N] [--noise PCT]\n"
              "               [--exclude-suspect] [LOG]\n"
              "       sortlog --compare BASELINE --csv [--svg CHART [--threads N]]\n"
              "               [--noise PCT] [--exclude-suspect] [LOG]\n"
              "       sortlog --markdown [--svg CHART] [--threads N] [--exclude-suspect] [LOG]\n"
              "       sortlog --markdown --runs [--svg CHART] [--threads N] [--exclude-suspect]\n"
              "               [LOG]\n"
              "       sortlog --compare BASELINE --markdown [--svg CHART] [--threads N]\n"
              "               [--noise PCT] [--exclude-suspect] [LOG]\n");
}

TEST(sortlog_options, help_keeps_to_80_columns) {
    std::istringstream lines(sortlog_help());
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80U) << line;
}

TEST(sortlog_options, help_describes_placement_outputs_and_every_status) {
    const std::string help = flowing(sortlog_help());
    for (const char* expected :
         {"'test log.txt' in the working directory",
          "Both programs' records are read",
          "A new run starts where",
          "the median speedup with its 95 % interval [x(k), x(n+1-k)]",
          "'-' below 6 runs",
          "interquartile range over median",
          "over 1.5 times the median of the other runs' same time",
          "its speedup is above the ideal",
          "noisy when its spread is over 10 % or it has suspect entries",
          "all of them for a log of up to 10 runs",
          "--runs list every run and every suspect entry after the table",
          "--svg CHART also write an SVG chart",
          "each run in its own colour and marker, its failed trials marked (up to 8 runs)",
          "Failed trials are left out of the JSON",
          "error_occurred",
          "std_sort/SIZE",
          "tbb_parallel_sort/SIZE",
          "two-sided Mann-Whitney U test",
          "Hodges-Lehmann estimate",
          "adjusted by Holm over the sizes compared",
          "higher, lower Holm's p < 0.05, the interval beyond the band",
          "within_noise the interval excludes 0 but reaches the band",
          "inconclusive anything else",
          "too_few_runs no interval from these run counts",
          "4 in each log, 3 against 5, 2 against 8, or 1 against 39",
          "6 in each log, 5 against 7, 4 against 10, 3 against 15, 2 against 37, or 1 against 720",
          "each run's geometric-mean speedup over the sizes every compared run passed",
          "--noise PCT the noise band of --compare",
          "--exclude-suspect leave suspect entries out of every figure",
          "legend naming both",
          "The chart says which it used",
          "with --csv, --threads needs --svg or --exclude-suspect",
          "named by its line numbers on standard error and skipped",
          "-h, --help show this text",
          "-- take what follows as the log's name"}) {
        EXPECT_NE(help.find(expected), std::string::npos) << expected;
    }
    for (const int status :
         {sortlog_done, sortlog_file_error, sortlog_usage_error, sortlog_no_records}) {
        EXPECT_NE(sortlog_help().find("\n  " + std::to_string(status) + "  "), std::string::npos)
            << status;
    }
}

// The figures in the help are the code's own, so they cannot drift.
TEST(sortlog_options, help_takes_its_figures_from_the_code) {
    const std::string help = flowing(sortlog_help());
    const std::vector<int> sizes = series_sizes();
    std::ostringstream alpha;
    alpha << significance_level;
    for (const std::string& expected :
         {std::to_string(sizes[0]) + ", " + std::to_string(sizes[1]) + ", ... " +
              std::to_string(sizes.back()) + " (" + std::to_string(sizes.size()) + " sizes)",
          "Holm's p < " + alpha.str(),
          "spread is over " + std::to_string(std::lround(noisy_variation * 100)) + " %",
          "at least " + std::to_string(fewest_runs_to_judge_times) + " passing runs",
          "over " + std::to_string(slow_time_ratio).substr(0, 3) + " times the median",
          "of up to " + std::to_string(runs_listed_in_full) + " runs",
          "the " + std::to_string(runs_named_at_each_end) + " runs with the lowest",
          "the first " + std::to_string(failed_runs_named) + " runs with failures",
          "the first " + std::to_string(suspect_entries_named) + " suspect entries",
          "at the size: " + fewest_runs_for_an_interval() + ";",
          "no ties: " + fewest_runs_for_a_change(sizes.size()) + "."}) {
        EXPECT_NE(help.find(expected), std::string::npos) << expected;
    }
    // The CSV headers, whole but for where a line breaks after a comma.
    const std::string unbroken = std::regex_replace(sortlog_help(), std::regex(",\\n +"), ",");
    EXPECT_NE(unbroken.find(std::string("\n                ") + csv_header + "\n"),
              std::string::npos);
    EXPECT_NE(unbroken.find(std::string("\n                ") + comparison_csv_header + "\n"),
              std::string::npos);
}

}  // namespace
