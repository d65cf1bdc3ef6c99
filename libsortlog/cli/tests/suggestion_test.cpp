#include "libsortlog/cli/suggestion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(edit_distance, counts_insertions_deletions_substitutions_and_swaps) {
    const struct {
        const char* a;
        const char* b;
        std::size_t distance;
    } cases[] = {
        {"", "", 0},         {"csv", "csv", 0}, {"", "json", 4},       {"json", "", 4},
        {"jsno", "json", 1},  // a swap of neighbours is one edit
        {"cvs", "csv", 1},   {"svg", "csv", 2}, {"kitten", "sitting", 3},
        {"ca", "abc", 3},  // optimal string alignment: no edit of a swapped pair
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(edit_distance(c.a, c.b), c.distance);
        EXPECT_EQ(edit_distance(c.b, c.a), c.distance);
    }
}

TEST(nearest_option, guesses_only_when_the_guess_is_fair) {
    const std::vector<std::string> known{"-h",        "--help",    "--csv",     "--json",
                                         "--svg",     "--runs",    "--compare", "--threads",
                                         "--noise",   "--version", "--exclude-suspect"};
    const struct {
        const char* given;
        const char* meant;
    } cases[] = {
        {"--jsno", "--json"},     {"--thread", "--threads"},  {"--threds=4", "--threads"},
        {"--Compare", "--compare"}, {"-runs", "--runs"},       {"--chart", "--svg"},
        {"--plot", "--svg"},      {"--baseline", "--compare"},
        // Too far from every option, or too short to guess from.
        {"--bogus", ""},          {"-x", ""},                 {"--sv", ""},
        {"--", ""},               {"--=x", ""},
        // The option itself, given wrongly: its name is not the fault.
        {"-h=1", ""},
        // A word that names an option sortlog does not have.
        {"--md", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(nearest_option(c.given, known), c.meant);
    }
}
