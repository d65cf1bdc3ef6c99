#include "runner/options.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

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
    const accepted cases[] = {
        {"", 10, 10, "runs", 0.0, 50, {}},
        {"--runs 3 --out D a b", 3, 3, "D", 0.0, 50, {"a", "b"}},
        {"--runs=4 --out=x/y a", 4, 4, "x/y", 0.0, 50, {"a"}},
        // --until starts from the fewest runs for an interval, or --runs.
        {"--until 2", 10, 6, "runs", 0.02, 50, {}},
        {"--until=0.5 --max-runs 8 a", 10, 6, "runs", 0.005, 8, {"a"}},
        {"--until 1 --runs 8 --max-runs 9", 8, 8, "runs", 0.01, 9, {}},
        // After --, and "-" alone, a word is a program.
        {"-- --runs -", 10, 10, "runs", 0.0, 50, {"--runs", "-"}},
    };
    for (const accepted& c : cases) {
        std::string error;
        const sortrun_options o = parse_options(words(c.line), error);
        EXPECT_EQ(error, "") << c.line;
        EXPECT_EQ(o.runs, c.runs) << c.line;
        EXPECT_EQ(fewest_runs(o), c.fewest) << c.line;
        EXPECT_EQ(o.out, c.out) << c.line;
        EXPECT_DOUBLE_EQ(o.until, c.until) << c.line;
        EXPECT_EQ(o.max_runs, c.max_runs) << c.line;
        EXPECT_EQ(o.programs, c.programs) << c.line;
    }
}

TEST(parse_options, refuses_what_it_cannot_run) {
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
    const std::pair<const char*, const char*> cases[] = {
        {"--runs 1 --runs 2", "--runs is given more than once"},
        {"--out a --out=a", "--out is given more than once"},
        {"--until 2 --max-runs 9 --until=2", "--until is given more than once"},
        {"--run 5", "unknown option '--run'; did you mean '--runs'?"},
        {"--max-run=5", "unknown option '--max-run=5'; did you mean '--max-runs'?"},
        {"--utnil 2", "unknown option '--utnil'; did you mean '--until'?"},
        {"--frobnicate", "unknown option '--frobnicate'"},
    };
    for (const auto& [line, expected] : cases) {
        std::string error;
        parse_options(words(line), error);
        EXPECT_EQ(error, expected) << line;
    }
}

}  // namespace
