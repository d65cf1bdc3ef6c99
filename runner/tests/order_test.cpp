/*
 * Checks round_order, which lists the programs forward in even rounds and backward in odd ones,
 * and program_letter, which names programs A to Z, then AA, AB and on.
 */
#include "runner/order.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(round_order, alternates_forward_and_backward) {
    using order = std::vector<std::size_t>;
    EXPECT_EQ(round_order(2, 0), (order{0, 1}));
    EXPECT_EQ(round_order(2, 1), (order{1, 0}));
    EXPECT_EQ(round_order(2, 2), (order{0, 1}));
    EXPECT_EQ(round_order(3, 1), (order{2, 1, 0}));
    EXPECT_EQ(round_order(1, 1), (order{0}));
}

TEST(round_order, gives_every_program_the_same_mean_place_over_two_rounds) {
    // A drift over time then weighs on each program alike.
    for (std::size_t programs = 1; programs <= 5; ++programs) {
        std::vector<std::size_t> places(programs, 0);
        for (std::size_t round = 0; round < 2; ++round) {
            const std::vector<std::size_t> order = round_order(programs, round);
            for (std::size_t place = 0; place < programs; ++place) places[order[place]] += place;
        }
        // Forward then backward puts program p at places p and n-1-p, so each sums to n-1: with 3
        // programs, 0+2, 1+1, 2+0.
        for (const std::size_t sum : places) EXPECT_EQ(sum, programs - 1) << programs;
    }
}

TEST(program_letter, gives_every_program_letters_of_its_own) {
    const std::pair<std::size_t, const char*> cases[] = {
        {0, "A"}, {25, "Z"}, {26, "AA"}, {27, "AB"}, {51, "AZ"}, {52, "BA"}, {701, "ZZ"}, {702, "AAA"},
    };
    // Letters count like spreadsheet columns with no zero digit: 26 is AA, 702 is AAA.
    for (const auto& [program, letters] : cases) EXPECT_EQ(program_letter(program), letters) << program;
}

}  // namespace
