#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

// A duration as the progress shows it: "42 s", "3 min 05 s", "1 h 02 min".
std::string duration_text(double seconds);

// Where the runs stand.
struct progress_state {
    std::vector<std::string> names;  // the programs
    std::vector<int> done;           // runs of each finished, or begun when running
    int planned = 0;                 // runs of each program
    bool at_most = false;            // --until: planned is the most, not the count
    double elapsed = 0.0;            // seconds since the first run began
    double finished_seconds = 0.0;   // the finished runs' time together
    int finished = 0;                // runs finished, of all programs
    // The program running now (an index of names) and its run (from 1);
    // -1 between runs.
    long running = -1;
    int run = 0;
};

// "running tessik run 2 of 3; velmora 2/3, tessik 1/3; 1 min 20 s elapsed,
// about 1 min 10 s left": the time left from the finished runs' mean ("at
// most" with --until); the first part only while a program runs.
std::string progress_text(const progress_state& state);

// A name cut in its middle to `length` characters: "velm..mora".
std::string shortened_name(const std::string& name, std::size_t length);

// The progress text for a terminal `width` columns wide, which it must not
// fill (a full line wraps on some terminals, and each update would then
// start a new line): the longest names are cut in their middle as far as
// it takes, down to a few characters each, and the line's end beyond that.
std::string progress_line(const progress_state& state, int width);

// The progress on standard error: on a terminal one line that each update
// rewrites in place; elsewhere (a pipe, a file) only whole lines.
class progress_display {
public:
    progress_display(std::ostream& out, bool terminal);
    bool terminal() const { return terminal_; }
    // Rewrites the line on a terminal; nothing elsewhere.
    void update(const std::string& text);
    // A line of its own, above the progress line on a terminal.
    void say(const std::string& line);
    // Leaves the progress line for good.
    void finish();

private:
    void clear();
    std::ostream& out_;
    bool terminal_;
    std::string shown_;
};
