#include "runner/progress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

std::string duration_text(double seconds) {
    // Negative seconds count as 0, and the rest round to whole seconds. 3725.4 becomes 3725, which
    // is over an hour, so it shows "1 h 02 min" and drops the seconds.
    const long long whole = std::llround(std::max(seconds, 0.0));
    char text[48];
    if (whole < 60) {
        std::snprintf(text, sizeof text, "%lld s", whole);
    } else if (whole < 3600) {
        std::snprintf(text, sizeof text, "%lld min %02lld s", whole / 60, whole % 60);
    } else {
        std::snprintf(text, sizeof text, "%lld h %02lld min", whole / 3600, whole / 60 % 60);
    }
    return text;
}

std::string progress_text(const progress_state& state) {
    std::string text;
    if (state.running >= 0) {
        text = "running " + state.names[static_cast<std::size_t>(state.running)] + " run " +
               std::to_string(state.run) + " of " + std::to_string(state.planned) + "; ";
    }
    for (std::size_t i = 0; i < state.names.size(); ++i) {
        if (i > 0) text += ", ";
        text += state.names[i] + ' ' + std::to_string(state.done[i]) + '/' +
                std::to_string(state.planned);
    }
    text += "; " + duration_text(state.elapsed) + " elapsed";
    const long long total = static_cast<long long>(state.planned) *
                            static_cast<long long>(state.names.size());
    // No estimate before a run has finished. For example, 2 runs done in 80 s with 6 planned in
    // all leave 4 × 40 = 160 s.
    if (state.finished > 0) {
        const double mean = state.finished_seconds / state.finished;
        const double left = mean * static_cast<double>(total - state.finished);
        text += std::string(state.at_most ? ", at most about " : ", about ") +
                duration_text(left) + " left";
    }
    return text;
}

std::string shortened_name(const std::string& name, std::size_t length) {
    const std::string cut = "..";
    if (name.size() <= length) return name;
    if (length <= cut.size()) return name.substr(0, length);
    const std::size_t kept = length - cut.size();
    // The odd character goes to the head: a 10-character "abcdefghij" cut to 7 keeps 5, giving
    // "abc..ij".
    const std::size_t tail = kept / 2;
    return name.substr(0, kept - tail) + cut + name.substr(name.size() - tail);
}

std::string progress_line(const progress_state& state, int width) {
    // One column stays free; a width of 1 or less still leaves room for one character.
    const std::size_t room = width > 1 ? static_cast<std::size_t>(width) - 1 : 1;
    std::string text = progress_text(state);
    // Fewer characters than this hardly tell a name from another: the line's
    // end goes then.
    constexpr std::size_t fewest = 8;
    std::size_t longest = 0;
    for (const std::string& name : state.names) longest = std::max(longest, name.size());
    progress_state cut = state;
    // Every name is cut to the same length, so only those longer than it shrink. Below 8
    // characters the loop stops, and the line's end is cut instead.
    for (std::size_t length = longest; text.size() > room && length > fewest;) {
        --length;
        for (std::size_t i = 0; i < state.names.size(); ++i) {
            cut.names[i] = shortened_name(state.names[i], length);
        }
        text = progress_text(cut);
    }
    if (text.size() > room) text.resize(room);
    return text;
}

progress_display::progress_display(std::ostream& out, bool terminal)
    : out_(out), terminal_(terminal) {}

void progress_display::clear() {
    if (shown_.empty()) return;
    // shown_ is kept, so say can redraw the same line below its message.
    out_ << '\r' << std::string(shown_.size(), ' ') << '\r';
}

void progress_display::update(const std::string& text) {
    if (!terminal_) return;
    // Blanks over what a longer line left behind; no escape sequence, which
    // not every console reads.
    out_ << '\r' << text;
    if (text.size() < shown_.size()) {
        out_ << std::string(shown_.size() - text.size(), ' ') << '\r' << text;
    }
    out_ << std::flush;
    shown_ = text;
}

void progress_display::say(const std::string& line) {
    clear();
    out_ << line << '\n';
    if (terminal_ && !shown_.empty()) out_ << shown_;
    out_ << std::flush;
}

void progress_display::finish() {
    if (terminal_ && !shown_.empty()) out_ << '\n' << std::flush;
    // With shown_ empty, a later say prints no old progress line under its message.
    shown_.clear();
}
