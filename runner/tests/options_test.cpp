/*
 * Checks parse_options, which reads sortrun's arguments into sortrun_options or an error string,
 * and usage_text, whose help must agree with the declared options. Accepted lines check every
 * field, refused ones the exact message and which fault wins when several are present. Help and
 * version are checked to win over faults that follow them.
 */
#include "runner/options.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/help_options.h"

namespace {

// Splits a test line on single spaces; an empty line gives no words, so the parser sees no
// arguments.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> result;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t end = line.find(' ', at);
        result.push_back(line.substr(at, end - at));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return result;
}

TEST(parse_options, reads_each_option_in_both_forms_and_the_programs) {
    struct accepted {
        const char* line;
        int runs;
        int fewest;
        std::string out;
        double until;
        int max_runs;
        std::vector<std::string> programs;
    };
    // The first row gives the defaults: 10 runs, out directory runs, --until off as 0, max 50.
    // --until takes a percentage and stores a fraction, 2 becoming 0.02, and makes the first runs
    // 6 unless --runs is given.
    const accepted cases[] = {
        {"", 10, 10, "runs", 0.0, 50, {}},
        {"--runs 3 --out D a b", 3, 3, "D", 0.0, 50, {"a", "b"}},
        {"--runs=4 --out=x/y a", 4, 4, "x/y", 0.0, 50, {"a"}},
        // --until starts from the fewest runs for an interval, or --runs.
        {"--until 2", 10, 6, "runs", 0.02, 50, {}},
        {"--until=0.5 --max-runs 8 a", 10, 6, "runs", 0.005, 8, {"a"}},
        {"--until 1 --runs 8 --max-runs 9", 8, 8, "runs", 0.01, 9, {}},
        // After --, and "-" alone, a word is a program, a second "--" too.
        {"-- --runs -", 10, 10, "runs", 0.0, 50, {"--runs", "-"}},
        {"a -- -b -- --help", 10, 10, "runs", 0.0, 50, {"a", "-b", "--", "--help"}},
        // A value is the next argument, whatever it is.
        {"--out --runs a", 10, 10, "--runs", 0.0, 50, {"a"}},
        {"--out=-x --runs=3", 3, 3, "-x", 0.0, 50, {}},
        // Decimal, not octal as CLI11 would read it; a name from the root is
        // a program on Windows too.
        {"--runs 010 /b/velmora", 10, 10, "runs", 0.0, 50, {"/b/velmora"}},
    };
    for (const accepted& c : cases) {
        std::string error;
        const sortrun_options o = parse_options(words(c.line), error);
        EXPECT_EQ(error, "") << c.line;
        EXPECT_EQ(o.runs, c.runs) << c.line;
        // fewest_runs is what a run starts with: the --runs value, or 6 under --until when --runs
        // is absent.
        EXPECT_EQ(fewest_runs(o), c.fewest) << c.line;
        EXPECT_EQ(o.out, c.out) << c.line;
        EXPECT_DOUBLE_EQ(o.until, c.until) << c.line;
        EXPECT_EQ(o.max_runs, c.max_runs) << c.line;
        EXPECT_EQ(o.programs, c.programs) << c.line;
    }
}

TEST(parse_options, refuses_what_it_cannot_run) {
    // Zero, negative, trailing text, a missing value, a zero or non-finite --until, --max-runs
    // without --until or below the first runs, and unknown options must each give some error.
    for (const char* line : {"--runs 0", "--runs -2", "--runs 3x", "--runs", "--runs=",
                             "--out=", "--until 0", "--until -1", "--until abc", "--until inf",
                             "--until nan", "--max-runs 5", "--until 2 --max-runs 5",
                             "--until 2 --runs 9 --max-runs 8", "--frobnicate", "-x"}) {
        std::string error;
        parse_options(words(line), error);
        EXPECT_NE(error, "") << line;
    }
}

TEST(parse_options, refuses_an_option_given_twice_and_suggests_for_a_near_miss) {
    // A near miss, even one differing only in case, gets a suggestion; a distant name or an
    // unknown short option does not.
    const std::pair<const char*, const char*> cases[] = {
        {"--runs 1 --runs 2", "--runs is given more than once"},
        {"--out a --out=a", "--out is given more than once"},
        {"--until 2 --max-runs 9 --until=2", "--until is given more than once"},
        {"--run 5", "unknown option '--run'; did you mean '--runs'?"},
        {"--max-run=5", "unknown option '--max-run=5'; did you mean '--max-runs'?"},
        {"--utnil 2", "unknown option '--utnil'; did you mean '--until'?"},
        {"--frobnicate", "unknown option '--frobnicate'"},
        {"--Runs 3", "unknown option '--Runs'; did you mean '--runs'?"},
        {"-5", "unknown option '-5'"},
        {"-hx", "unknown option '-hx'"},
        // An unknown word wins over --help, which wins over the rest.
        {"--help --frob", "unknown option '--frob'"},
        {"--help=1", "--help takes no value"},
        {"--version=no", "--version takes no value"},
        // A value missing, empty, or refused; a refused value is told before
        // an option given twice, wherever the two stand.
        {"--runs", "--runs needs a whole number above 0"},
        {"a --max-runs=", "--max-runs needs a whole number above 0"},
        {"--runs 2x", "--runs needs a whole number above 0, not '2x'"},
        {"--out a --out b --runs 0", "--runs needs a whole number above 0, not '0'"},
        {"--until", "--until needs a percentage above 0, such as 2 or 0.5"},
        {"--until 1e1", "--until needs a percentage above 0, such as 2 or 0.5, not '1e1'"},
        {"--out", "--out needs a directory"},
        {"--out= a", "--out needs a directory"},
        // What an option goes with.
        {"--max-runs 60", "--max-runs goes with --until"},
        {"--until 2 --max-runs 5", "--max-runs 5 is below the 6 runs --until makes first"},
    };
    // Each line is parsed alone and only the message is compared, so the exact wording is part of
    // what is tested.
    for (const auto& [line, expected] : cases) {
        std::string error;
        parse_options(words(line), error);
        EXPECT_EQ(error, expected) << line;
    }
}

// Help wins even over a refused --runs 0 before it, and version over a repeated option; after --
// the same word is only a program.
TEST(parse_options, help_and_version_win_over_what_follows_them) {
    for (const char* line : {"--help", "-h", "a --runs 0 -h", "--max-runs 3 --help --version"}) {
        std::string error;
        const sortrun_options o = parse_options(words(line), error);
        EXPECT_EQ(error, "") << line;
        EXPECT_TRUE(o.help) << line;
    }
    std::string error;
    EXPECT_TRUE(parse_options(words("--version --runs 1 --runs 2"), error).version);
    EXPECT_EQ(error, "");
    const sortrun_options after_dashes = parse_options(words("-- --help"), error);
    EXPECT_FALSE(after_dashes.help);
    EXPECT_EQ(after_dashes.programs, std::vector<std::string>{"--help"});
}

// Ties the help to the parser so neither can drift: each long option the help lists is tried
// against parse_options, and the listed names must match the declared ones.
TEST(usage_text, is_made_from_the_declarations_the_parser_takes) {
    const std::string help = usage_text();
    EXPECT_EQ(help.substr(0, help.find("\n\n")),
              "Usage: sortrun [--runs N] [--out DIR] [--until PCT [--max-runs N]] [--cpus LIST]\n"
              "               [PROGRAM ...]");
    const std::vector<listed_option> entries = listed_options(help);
    for (const listed_option& entry : entries) {
        SCOPED_TRACE(entry.entry);
        // Each option takes the value its entry shows, or none.
        for (const std::string& name : entry.names) {
            // Only long names are tried; the -- entry is no option.
            if (name.rfind("--", 0) != 0 || name == "--") continue;
            std::string error;
            // An entry without a value name must refuse --name=2; one with a value name, given
            // alone, must ask for its value with a message starting with the name and needs.
            if (entry.value_name.empty()) {
                parse_options({name + "=2"}, error);
                EXPECT_EQ(error, name + " takes no value");
            } else {
                parse_options({name}, error);
                EXPECT_EQ(error.rfind(name + " needs ", 0), 0U) << error;
            }
        }
    }
    std::vector<std::string> declared = sortrun_option_names();
    // The help lists -- as an entry of its own, so it is added before the sorted names are
    // compared.
    declared.emplace_back("--");
    std::sort(declared.begin(), declared.end());
    EXPECT_EQ(listed_names(entries), declared);

    std::istringstream lines(help);
    // Each help line must fit 80 columns.
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80U) << line;
    // The defaults it names are the options' own.
    const sortrun_options defaults;
    // Defaults come from a default-built sortrun_options, so changing one there must also change
    // the help text.
    EXPECT_NE(help.find("(default " + std::to_string(defaults.runs) + ")"), std::string::npos);
    EXPECT_NE(help.find("(default " + std::to_string(defaults.max_runs) + ")"), std::string::npos);
    EXPECT_NE(help.find("(default " + defaults.out + ")"), std::string::npos);
}

}  // namespace
