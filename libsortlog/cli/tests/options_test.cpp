// sortlog's options: the parser and the help, both made from the same
// declarations.
#include "libsortlog/cli/options.h"

#include <algorithm>
#include <cmath>
#include <fstream>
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
#include "libsortlog/chart/chart.h"
#include "libsortlog/text/csv.h"
#include "libsortlog/stats/mann_whitney.h"
#include "libsortlog/report/phrases.h"
#include "libsortlog/report/views.h"
#include "libsortlog/model/summary.h"
#include "libsortlog/model/suspects.h"
#include "tests/help_options.h"
#include "tests/sortlog/scratch_directory.h"

namespace {

using arguments = std::vector<std::string>;

// Parses the arguments into a throwaway options object and returns only the parser's message, so
// an empty result means the arguments were accepted and anything else is the refusal's text.
std::string refusal(const arguments& given) {
    sortlog_options options;
    return parse_sortlog_options(given, options);
}

// The text with each run of blanks, line breaks and indents included, made
// one space: a phrase is found wherever the help's lines break it.
std::string flowing(const std::string& text) {
    // Every run of whitespace becomes one space, including runs at either end, which are not
    // removed: "a\n    b " becomes "a b ".
    return std::regex_replace(text, std::regex("\\s+"), " ");
}

// A case lists the arguments and the log paths, chart path, baseline path and thread counts they
// should yield; where no LOG is named, the expected log is "test log.txt".
TEST(sortlog_options, take_a_value_as_the_next_argument_or_after_equals) {
    struct case_ {
        arguments given;
        arguments logs;
        std::string chart;
        std::string baseline;
        std::vector<unsigned> threads;
    };
    const case_ cases[] = {
        {{}, {"test log.txt"}, "", "", {}},
        {{"--svg", "c.svg", "log"}, {"log"}, "c.svg", "", {}},
        {{"log", "--svg=c.svg"}, {"log"}, "c.svg", "", {}},
        {{"--compare", "base", "--threads=8", "log"}, {"log"}, "", "base", {8}},
        {{"--compare=base", "--threads", "8"}, {"test log.txt"}, "", "base", {8}},
        {{"--threads", "010"}, {"test log.txt"}, "", "", {10}},  // decimal, not octal
        {{"--threads=1048576"}, {"test log.txt"}, "", "", {1048576}},
        // Several logs, in order, each with its own count or one for all.
        {{"a", "b", "c"}, {"a", "b", "c"}, "", "", {}},
        {{"a", "--threads", "8,2,02", "b", "c"}, {"a", "b", "c"}, "", "", {8, 2, 2}},
        {{"--compare", "base", "a", "b", "--threads=4"}, {"a", "b"}, "", "base", {4}},
        // The CSV of several logs gives each one's ideal, as that of one log does not.
        {{"--csv", "--threads", "8,2", "a", "b"}, {"a", "b"}, "", "", {8, 2}},
        {{"--csv", "--threads", "4", "a", "b"}, {"a", "b"}, "", "", {4}},
        {{"--", "a", "-b"}, {"a", "-b"}, "", "", {}},
        // "--" ends the options, also after an option's value.
        {{"--", "-odd"}, {"-odd"}, "", "", {}},
        {{"--", "-5"}, {"-5"}, "", "", {}},
        {{"--svg", "c.svg", "--", "--csv"}, {"--csv"}, "c.svg", "", {}},
        {{"-"}, {"-"}, "", "", {}},
        // A name from the root is a path on Windows too, not an option.
        {{"/logs/new.txt", "--compare", "/logs/old.txt"}, {"/logs/new.txt"}, "", "/logs/old.txt", {}},
        // A value is the next argument, whatever it is.
        {{"--svg", "--csv", "log"}, {"log"}, "--csv", "", {}},
        {{"--compare", "-", "log"}, {"log"}, "", "-", {}},
    };
    for (const case_& c : cases) {
        // On a failure, the trace prints the arguments being parsed, so the failing row of the
        // table can be found.
        SCOPED_TRACE(testing::PrintToString(c.given));
        sortlog_options options;
        // A refusal here ends the whole test, not only this case, because ASSERT returns from the
        // test body.
        ASSERT_EQ(parse_sortlog_options(c.given, options), "");
        EXPECT_EQ(options.log_paths, c.logs);
        EXPECT_EQ(options.chart_path, c.chart);
        EXPECT_EQ(options.baseline_path, c.baseline);
        EXPECT_EQ(options.threads, c.threads);
        // threads_of must give 0 when no count was given, the single count for every log, or else
        // each log's own count: for {"8,2,02"} with logs a, b, c, log 2 gets 2.
        for (std::size_t log = 0; log < c.logs.size(); ++log) {
            EXPECT_EQ(threads_of(options, log),
                      c.threads.empty()       ? 0U
                      : c.threads.size() == 1 ? c.threads.front()
                                              : c.threads[log]);
        }
        EXPECT_FALSE(options.help);
    }
}

// The band is given in percent and stored as a fraction: "2.5" becomes 0.025, and ".5" becomes
// 0.005; with no --noise it is 0.02.
TEST(sortlog_options, take_the_noise_band_in_percent_and_exclude_suspect_as_a_flag) {
    sortlog_options options;
    ASSERT_EQ(parse_sortlog_options({"--compare", "a"}, options), "");
    EXPECT_DOUBLE_EQ(options.noise, 0.02);
    EXPECT_FALSE(options.exclude_suspect);
    // The same options object is parsed into again, but each later call names --noise, so these
    // checks do not depend on whether a parse resets fields it is not given.
    ASSERT_EQ(parse_sortlog_options({"--compare", "a", "--noise", "2.5", "--csv"}, options), "");
    EXPECT_DOUBLE_EQ(options.noise, 0.025);
    ASSERT_EQ(parse_sortlog_options({"--compare=a", "--noise=0"}, options), "");
    EXPECT_DOUBLE_EQ(options.noise, 0.0);
    ASSERT_EQ(parse_sortlog_options({"--compare=a", "--noise=.5"}, options), "");
    EXPECT_DOUBLE_EQ(options.noise, 0.005);
    // The ideal decides which entries are suspect, so it reaches the CSV
    // once they are left out.
    sortlog_options csv;
    // "--csv --threads 2" alone is refused elsewhere in this file; with --exclude-suspect the same
    // count is accepted and kept.
    ASSERT_EQ(parse_sortlog_options({"--csv", "--threads", "2", "--exclude-suspect"}, csv), "");
    EXPECT_TRUE(csv.exclude_suspect);
    EXPECT_EQ(csv.threads, std::vector<unsigned>{2});
}

// Every mix of the output options, with and without --svg and --threads,
// either works or is refused with a message that names two of them.
TEST(sortlog_options, every_mix_of_outputs_works_or_is_refused_by_name) {
    // The only sets of output options that are accepted together, each with the mode it selects;
    // of the 16 subsets of the four options below, these 6 are allowed and the other 10 must be
    // refused.
    const std::map<std::set<std::string>, output_mode> forms{
        {{}, output_mode::table},
        {{"--runs"}, output_mode::every_run},
        {{"--csv"}, output_mode::csv},
        {{"--json"}, output_mode::json},
        {{"--compare"}, output_mode::comparison},
        {{"--compare", "--csv"}, output_mode::comparison_csv},
    };
    // Bit i of the mask below selects outputs[i].
    const std::vector<std::string> outputs{"--runs", "--csv", "--json", "--compare"};
    // Whether two options appear together in any accepted form; a pair named in a refusal must
    // never be one of these.
    const auto together = [&forms](const std::string& a, const std::string& b) {
        return std::any_of(forms.begin(), forms.end(), [&](const auto& form) {
            return form.first.count(a) && form.first.count(b);
        });
    };
    int refused = 0;
    // Sixteen masks cover every subset of the four outputs, and the two flags below multiply that
    // to 64 command lines.
    for (unsigned mask = 0; mask < 16; ++mask) {
        for (const bool chart : {false, true}) {
            for (const bool threads : {false, true}) {
                // Given last first, so that the message's order is checked too.
                std::set<std::string> chosen;
                arguments given;
                // Counts i down from 3 to 0, so mask 0b0011 gives "--csv" before "--runs", the
                // reverse of their order in outputs.
                for (std::size_t i = outputs.size(); i-- > 0;) {
                    if ((mask >> i & 1U) == 0) continue;
                    chosen.insert(outputs[i]);
                    given.push_back(outputs[i]);
                    // --compare takes the next argument as its baseline, so a value must follow it
                    // or the parser would take the next option as the baseline.
                    if (outputs[i] == "--compare") given.emplace_back("base");
                }
                if (chart) given.insert(given.end(), {"--svg", "c.svg"});
                if (threads) given.insert(given.end(), {"--threads", "4"});
                SCOPED_TRACE(testing::PrintToString(given));
                sortlog_options options;
                const std::string problem = parse_sortlog_options(given, options);

                // The lookup compares sets, so the order in which the options were given does not
                // matter here.
                const auto form = forms.find(chosen);
                if (form == forms.end()) {
                    ++refused;
                    std::smatch names;
                    // regex_match must cover the whole message, so no extra words are allowed
                    // around the two names.
                    ASSERT_TRUE(std::regex_match(
                        problem, names, std::regex("(--\\w+) and (--\\w+) exclude each other")))
                        << problem;
                    // Since the options were pushed in reverse, the first name standing before the
                    // second in given shows that the message follows the command line, not the
                    // declaration order.
                    const auto first = std::find(given.begin(), given.end(), names[1].str());
                    const auto second = std::find(given.begin(), given.end(), names[2].str());
                    EXPECT_LT(first, second);
                    EXPECT_NE(second, given.end());
                    // Only a pair that no accepted form allows may be the reason for a refusal.
                    EXPECT_FALSE(together(names[1], names[2]));
                } else if (threads && !chart && form->second == output_mode::csv) {
                    // The comparison's CSV says which rows stand on noisy
                    // logs, which the ideal decides; the log's CSV has none.
                    ++refused;
                    // Chart is false in this branch, so only --svg's absence matters; with --svg
                    // the same --csv and --threads are accepted.
                    EXPECT_EQ(problem,
                              "--threads has no effect on the output of --csv without --svg, --html or "
                              "--exclude-suspect");
                } else {
                    EXPECT_EQ(problem, "");
                    EXPECT_EQ(options.mode, form->second);
                    // compares must be true exactly for the modes that --compare selects.
                    EXPECT_EQ(compares(options.mode), chosen.count("--compare") == 1);
                    EXPECT_EQ(options.chart_path, chart ? "c.svg" : "");
                    EXPECT_EQ(options.threads, threads ? std::vector<unsigned>{4}
                                                       : std::vector<unsigned>{});
                }
            }
        }
    }
    // Ten refused subsets times the four chart and threads mixes gives 40, and --csv with
    // --threads but no --svg adds 1, for 41.
    EXPECT_EQ(refused, 4 * (16 - 6) + 1);  // --threads in the CSV of one log
}

using sortlog_refusals = sortlog_in_scratch_directory;

// Each argument list is run through the fixture's run, which must return the usage status, write
// "sortlog: " with the message and a hint to err_, and write nothing to out_.
TEST_F(sortlog_refusals, say_what_is_wrong_in_sortlog_words) {
    // The limits are 1 and 1048576 inclusive, so "1048577", "0" and "0x10" below are all refused
    // with this text.
    const std::string threads = "--threads needs a number of threads from 1 to 1048576, or one per "
                                "LOG separated by commas";
    // Maps each refusal message to every argument list that must produce it; "--bogus --help"
    // shows that an unknown option is refused even when help is asked for.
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
        // What shows one log is refused with several.
        {"--json shows one log, and 2 logs are named", {{"--json", "a", "b"}}},
        {"--runs shows one log, and 3 logs are named",
         {{"--runs", "a", "b", "c"}, {"--markdown", "--runs", "a", "b", "c"}}},
        {"--threads names 2 thread counts for 3 logs; give one for every log, or one per log in "
         "order",
         {{"--threads", "2,4", "a", "b", "c"}, {"--compare", "x", "--threads=2,4", "a", "b", "c"}}},
        {"--threads names 2 thread counts for 1 log; give one for every log, or one per log in "
         "order",
         {{"--threads", "2,4"}}},
        {"standard input ('-') can be one of the logs at most", {{"-", "a", "-"}}},
        {"a log and the baseline cannot both be standard input ('-')",
         {{"--compare", "-", "a", "-"}}},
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
          {"--threads", "99999999999"},
          {"--threads", "2,"},
          {"--threads", ",2"},
          {"--threads", "2,,3"},
          {"--threads", "2,0"},
          {"--threads", "2;3"},
          // A refused value is told before an option given twice, wherever
          // the two stand.
          {"--svg", "a", "--svg", "b", "--threads", "0"}}},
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
    // Every list under a message must give exactly that message.
    for (const auto& [message, lines] : cases) {
        for (const arguments& given : lines) {
            SCOPED_TRACE(testing::PrintToString(given));
            EXPECT_EQ(run(given), sortlog_usage_error);
            EXPECT_EQ(err_.str(), "sortlog: " + message + "\nTry 'sortlog --help'.\n");
            EXPECT_EQ(out_.str(), "");
        }
    }
}

// Help is honoured even alongside mutually exclusive outputs or a bad thread count: the parse
// returns no message and sets help.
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
    // After "--", "--help" is a log's path, so help stays off and the word lands in log_paths.
    EXPECT_EQ(parse_sortlog_options({"--", "--help"}, options), "");
    EXPECT_FALSE(options.help);
    EXPECT_EQ(options.log_paths, arguments{"--help"});
}

// Checks, in both directions, that the help's option entries and the parser's declared names
// agree, and that each option's value rule matches what its entry shows.
TEST(sortlog_options, help_lists_exactly_the_options_the_parser_takes) {
    const std::string help = sortlog_help();
    const std::vector<listed_option> entries = listed_options(help);
    for (const listed_option& entry : entries) {
        SCOPED_TRACE(entry.entry);
        // Each option takes the value its entry shows, or none.
        for (const std::string& name : entry.names) {
            // Skips names that do not start with "--", such as "-h", and "--" itself, which takes
            // no value in the usual sense.
            if (name.rfind("--", 0) != 0 || name == "--") continue;
            // An entry without a value name must be accepted bare and refused when given "=2".
            if (entry.value_name.empty()) {
                EXPECT_EQ(refusal({name}), "");
                EXPECT_EQ(refusal({name + "=2"}), name + " takes no value");
            } else {
                // An option of --compare alone only changes its output.
                const std::string alone = refusal({name, "2"});
                const bool of_compare = alone.find("has no effect") != std::string::npos;
                EXPECT_EQ(of_compare ? refusal({"--compare", "a", name, "2"}) : alone, "");
                // Given without its value, the option must be refused with a message that starts
                // with its own name and "needs ".
                EXPECT_EQ(refusal({name}).rfind(name + " needs ", 0), 0U);
            }
        }
    }
    // Adds "--" and sorts, so the comparison does not depend on declaration order; the help must
    // list every declared name and no other.
    std::vector<std::string> declared = sortlog_option_names();
    declared.emplace_back("--");
    std::sort(declared.begin(), declared.end());
    EXPECT_EQ(listed_names(entries), declared);
    // "--" itself, followed by a log, must be accepted.
    EXPECT_EQ(refusal({"--", "log"}), "");

    // Nor does the text name any option that is not one.
    const std::regex option_word("(^|[\\s(\\[])(--?[a-z][a-z-]*)");
    for (auto word = std::sregex_iterator(help.begin(), help.end(), option_word);
         word != std::sregex_iterator(); ++word) {
        // Group 2 holds the option itself, without the character before it.
        EXPECT_NE(std::find(declared.begin(), declared.end(), (*word)[2].str()), declared.end())
            << (*word)[2];
    }
}

TEST(sortlog_options, help_gives_one_usage_line_for_each_form_of_output) {
    // Takes the help up to the first blank line, keeping that line's newline through the "+ 1",
    // and compares the whole usage block word for word.
    EXPECT_EQ(sortlog_help().substr(0, sortlog_help().find("\n\n") + 1),
              "Usage: sortlog [--svg CHART] [--html FILE] [--threads N[,N...]]\n"
              "               [--exclude-suspect] [LOG...]\n"
              "       sortlog --runs [--svg CHART] [--html FILE] [--threads N[,N...]]\n"
              "               [--exclude-suspect] [LOG]\n"
              "       sortlog --csv [--svg CHART [--threads N[,N...]]] [--html FILE]\n"
              "               [--exclude-suspect] [LOG...]\n"
              "       sortlog --json [--svg CHART] [--html FILE] [--threads N[,N...]]\n"
              "               [--exclude-suspect] [LOG]\n"
              "       sortlog --compare BASELINE [--svg CHART] [--html FILE]\n"
              "               [--threads N[,N...]] [--baseline-threads N] [--noise PCT]\n"
              "               [--exclude-suspect] [LOG...]\n"
              "       sortlog --compare BASELINE --csv [--svg CHART] [--html FILE]\n"
              "               [--threads N[,N...]] [--baseline-threads N] [--noise PCT]\n"
              "               [--exclude-suspect] [LOG...]\n"
              "       sortlog --markdown [--svg CHART] [--html FILE] [--threads N[,N...]]\n"
              "               [--exclude-suspect] [LOG...]\n"
              "       sortlog --markdown --runs [--svg CHART] [--html FILE]\n"
              "               [--threads N[,N...]] [--exclude-suspect] [LOG]\n"
              "       sortlog --compare BASELINE --markdown [--svg CHART] [--html FILE]\n"
              "               [--threads N[,N...]] [--baseline-threads N] [--noise PCT]\n"
              "               [--exclude-suspect] [LOG...]\n"
              "       sortlog --scaling [--svg CHART] [--html FILE] [--threads N[,N...]]\n"
              "               [--exclude-suspect] [LOG...]\n"
              "       sortlog --scaling --csv [--svg CHART] [--html FILE] [--threads N[,N...]]\n"
              "               [--exclude-suspect] [LOG...]\n"
              "       sortlog --scaling --json [--svg CHART] [--html FILE] [--threads N[,N...]]\n"
              "               [--exclude-suspect] [LOG...]\n"
              "       sortlog --scaling --markdown [--svg CHART] [--html FILE]\n"
              "               [--threads N[,N...]] [--exclude-suspect] [LOG...]\n");
}

TEST(sortlog_options, help_keeps_to_80_columns) {
    std::istringstream lines(sortlog_help());
    // Each line of the help must be no wider than 80 characters.
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80U) << line;
}

TEST(sortlog_options, help_gives_each_option_one_line_and_leaves_the_rest_to_the_manual) {
    const std::string help = sortlog_help();
    // The offset 10 is the length of "\nOptions:\n", so reading starts at the first entry.
    std::istringstream lines(help.substr(help.find("\nOptions:\n") + 10));
    // Text lines of the entries start at column 16.
    const std::string text_indent(16, ' ');
    std::size_t entries = 0;
    std::size_t text_lines = 0;
    // The list of options ends at the first empty line.
    for (std::string line; std::getline(lines, line) && !line.empty();) {
        // An entry line starts with two spaces and a dash; if it also holds a gap of two spaces
        // after that, its text stands on the same line and counts as a text line.
        if (line.rfind("  -", 0) == 0) {
            ++entries;
            // A label too long for its column has its text on the next line.
            if (line.find("  ", 2) != std::string::npos) ++text_lines;
        } else {
            EXPECT_EQ(line.rfind(text_indent, 0), 0U) << line;
            ++text_lines;
        }
    }
    // The counts must match, so on the whole each entry has one line of text, whether beside its
    // label or below it.
    EXPECT_EQ(text_lines, entries);
    // The number of entry lines found here must equal the number of entries listed_options reads
    // from the help.
    EXPECT_EQ(entries, listed_options(help).size());
    const std::string flow = flowing(help);
    // These phrases are searched in the flowed text, so wherever the help breaks its lines they
    // still match.
    for (const char* expected : {"'test log.txt' in the working directory",
                                 "-h, --help show this text",
                                 "-- take what follows as the log's name", "man sortlog"}) {
        EXPECT_NE(flow.find(expected), std::string::npos) << expected;
    }
    // Each exit status must stand on its own line, indented by two spaces and followed by two
    // spaces.
    for (const int status :
         {sortlog_done, sortlog_file_error, sortlog_usage_error, sortlog_no_records}) {
        EXPECT_NE(help.find("\n  " + std::to_string(status) + "  "), std::string::npos) << status;
    }
}

// sortlog(1) as the text it shows: requests dropped, the words of a font
// macro that alternates joined as they print (".BR --threads )," is
// "--threads),"), escapes made plain, every run of blanks one space.
std::string manual_text(const std::string& path) {
    // Reads the page at the given path line by line; the text is rebuilt as it would print.
    std::ifstream page(path);
    std::string text;
    for (std::string line; std::getline(page, line);) {
        // Lines starting with .\" are comments and are dropped.
        if (line.rfind(".\\\"", 0) == 0) continue;
        // Plain text lines are kept, each followed by a space to join it to the next.
        if (line.empty() || line[0] != '.') {
            text += line + ' ';
            continue;
        }
        const std::size_t blank = line.find(' ');
        // A request with no words after its name, such as ".PP", adds nothing.
        if (blank == std::string::npos) continue;
        const std::string macro = line.substr(1, blank - 1);
        // The title and register requests add nothing to the text.
        if (macro == "TH" || macro == "nr") continue;
        // The words, a quoted one whole.
        std::vector<std::string> words;
        std::string word;
        bool quoted = false;
        bool in_word = false;
        for (const char c : line.substr(blank + 1)) {
            // Quotes are dropped and only toggle quoting; setting in_word keeps an empty "" as a
            // word.
            if (c == '"') {
                quoted = !quoted;
                in_word = true;
            } else if (c == ' ' && !quoted) {
                if (in_word) words.push_back(word);
                word.clear();
                in_word = false;
            } else {
                word += c;
                in_word = true;
            }
        }
        if (in_word) words.push_back(word);
        // Two-letter font macros other than SH and TP join their words; one-letter ones such as .B
        // keep spaces between words.
        const bool alternating = macro.size() == 2 && macro != "SH" && macro != "TP";
        for (const std::string& w : words) text += w + (alternating ? "" : " ");
        // A space after each request keeps its words apart from the next line's.
        text += ' ';
    }
    // Each escape is replaced by its plain form, and those that print nothing are dropped.
    const std::pair<const char*, const char*> escapes[] = {
        {"\\-", "-"}, {"\\%", ""},     {"\\:", ""},     {"\\c", ""},
        {"\\(lq", "'"}, {"\\(rq", "'"}, {"\\(+-", "+-"},
    };
    for (const auto& [escape, plain] : escapes) {
        const std::string from = escape;
        const std::string to = plain;
        for (std::size_t at = text.find(from); at != std::string::npos;
             at = text.find(from, at + to.size())) {
            text.replace(at, from.size(), to);
        }
    }
    // Whitespace runs left by joins and dropped escapes collapse to one space.
    return flowing(text);
}

// The manual is the options' one full reference: its figures are the code's.
TEST(sortlog_options, manual_gives_the_figures_of_the_code) {
    // SORTLOG_MAN_PAGE gives the page's path; each phrase below is built from a constant of the
    // code and must appear in the page's flowed text.
    const std::string manual = manual_text(SORTLOG_MAN_PAGE);
    // The sizes are written as the first two, an ellipsis, the last and the count: sizes 10, 20,
    // ... 80 would read "10, 20, ... 80 (8 sizes)".
    const std::vector<int> sizes = series_sizes();
    std::ostringstream alpha;
    // Streaming the level prints it briefly, 0.05 as "0.05", where to_string would give
    // "0.050000".
    alpha << significance_level;
    // The phrase is cut before " in each log" and reworded to match the page.
    const std::string interval_runs = fewest_runs_for_an_interval();
    for (const std::string& expected :
         {std::to_string(sizes[0]) + ", " + std::to_string(sizes[1]) + ", ... " +
              std::to_string(sizes.back()) + " (" + std::to_string(sizes.size()) + " sizes)",
          "its " + std::to_string(std::lround(confidence_level * 100)) + " % interval",
          "below " + std::to_string(fewest_for_a_median_interval()) + " runs",
          "Holm's p < " + alpha.str(),
          "spread is over " + std::to_string(std::lround(noisy_variation * 100)) + " %",
          "when over " + std::to_string(std::lround(suspect_share_warning * 100)) + " % of the",
          "at least " + std::to_string(fewest_runs_to_judge_times) + " passing runs",
          "over " + std::to_string(slow_time_ratio).substr(0, 3) + " times the median",
          "of up to " + std::to_string(runs_listed_in_full) + " runs",
          "the " + std::to_string(runs_named_at_each_end) + " runs with the lowest",
          "the first " + std::to_string(failed_runs_named) + " runs with failures",
          "the first " + std::to_string(suspect_entries_named) + " suspect entries",
          "Up to " + std::to_string(runs_drawn_one_by_one) + " runs are drawn each",
          // The code's "2 in each log" is worded "2 passing runs at the size
          // in each log" there.
          interval_runs.substr(0, interval_runs.find(" in each log")) +
              " passing runs at the size in each log",
          "(default " + std::to_string(std::lround(default_noise_band * 100)) + ")",
          std::string(csv_header), std::string(comparison_csv_header)}) {
        // Each phrase must appear in the manual; a failure prints the phrase that was not found.
        EXPECT_NE(manual.find(expected), std::string::npos) << expected;
    }
}

}  // namespace
