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
};

// "velmora 2/3, tessik 1/3; 1 min 20 s elapsed, about 1 min 10 s left": the
// time left from the finished runs' mean ("at most" with --until).
std::string progress_text(const progress_state& state);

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
