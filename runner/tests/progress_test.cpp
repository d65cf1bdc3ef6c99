/*
 * Checks the progress shown while programs run: duration_text writes seconds for people,
 * progress_text builds counts and a time estimate from a progress_state, progress_line fits that
 * to a terminal width by cutting names with shortened_name, and progress_display redraws one line
 * on a terminal but writes only said lines elsewhere.
 */
#include "runner/progress.h"

#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace {

TEST(duration_text, rounds_to_seconds_and_grows_units) {
    // Seconds round first, so 59.6 becomes 60 and shows as 1 min 00 s; from an hour on, seconds
    // drop; negative time shows as 0 s.
    const std::pair<double, const char*> cases[] = {
        {0.0, "0 s"},           {59.4, "59 s"},         {59.6, "1 min 00 s"},
        {125.0, "2 min 05 s"},  {3599.0, "59 min 59 s"}, {3600.0, "1 h 00 min"},
        {7380.0, "2 h 03 min"}, {-3.0, "0 s"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(duration_text(seconds), text) << seconds;
}

TEST(progress_text, estimates_the_time_left_from_the_finished_runs) {
    progress_state state;
    state.names = {"velmora", "tessik"};
    state.done = {0, 0};
    state.planned = 3;
    state.elapsed = 0.0;
    // Nothing finished: no estimate yet.
    EXPECT_EQ(progress_text(state), "velmora 0/3, tessik 0/3; 0 s elapsed");
    state.done = {2, 1};
    state.finished = 3;
    state.finished_seconds = 30.0;
    state.elapsed = 31.0;
    // Three finished runs took 30 s, so 10 s each; two programs of 3 planned runs leave 3 runs,
    // about 30 s.
    EXPECT_EQ(progress_text(state), "velmora 2/3, tessik 1/3; 31 s elapsed, about 30 s left");
    state.at_most = true;
    EXPECT_EQ(progress_text(state),
              "velmora 2/3, tessik 1/3; 31 s elapsed, at most about 30 s left");
}

TEST(progress_line, fits_the_terminal_by_cutting_names_in_their_middle) {
    progress_state state;
    state.names = {"1-velmora-built-with-the-old-compiler", "2-velmora-built-with-the-new-compiler"};
    state.done = {3, 2};
    state.planned = 10;
    state.elapsed = 75.0;
    state.finished = 5;
    state.finished_seconds = 50.0;
    // With running 1 and run 3 the line starts with the second name and run 3 of 10; 20 planned
    // runs less 5 finished, at 10 s each, give the 2 min 30 s left.
    state.running = 1;
    state.run = 3;
    const std::string whole = progress_text(state);
    EXPECT_EQ(progress_line(state, 200), whole);
    // One column short of the text plus the last column, which is left free.
    const std::string cut = progress_line(state, static_cast<int>(whole.size()));
    EXPECT_LT(cut.size(), whole.size());
    for (const int width : {80, 60, 40, 10, 1}) {
        const std::string line = progress_line(state, width);
        // At width 1 the line may still take one column, hence max(width - 1, 1).
        EXPECT_LE(line.size(), static_cast<std::size_t>(std::max(width - 1, 1))) << width;
    }
    // Both names keep their start and their end, which tell builds apart.
    EXPECT_EQ(progress_line(state, 120),
              "running 2-velm..mpiler run 3 of 10; 1-velm..mpiler 3/10, "
              "2-velm..mpiler 2/10; 1 min 15 s elapsed, about 2 min 30 s left");
}

TEST(shortened_name, keeps_both_ends) {
    // Cutting keeps the front and back around '..': 6 gives 2+2+2 characters, 5 gives 2 in front
    // and 1 behind, and 2 keeps just the front.
    EXPECT_EQ(shortened_name("velmora", 7), "velmora");
    EXPECT_EQ(shortened_name("velmora", 6), "ve..ra");
    EXPECT_EQ(shortened_name("velmora", 5), "ve..a");
    EXPECT_EQ(shortened_name("velmora", 2), "ve");
}

TEST(progress_display, rewrites_one_line_on_a_terminal_and_writes_lines_elsewhere) {
    std::ostringstream terminal;
    progress_display on_terminal(terminal, true);
    on_terminal.update("a long line");
    on_terminal.update("short");
    on_terminal.say("said");
    on_terminal.finish();
    // The shorter line blanks what the longer one left; a line said goes
    // above the progress, which is drawn again.
    EXPECT_EQ(terminal.str(),
              "\ra long line\rshort      \rshort\r     \rsaid\nshort\n");

    std::ostringstream pipe;
    progress_display in_pipe(pipe, false);
    in_pipe.update("a long line");
    in_pipe.say("said");
    in_pipe.finish();
    EXPECT_EQ(pipe.str(), "said\n");
}

}  // namespace
