#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "libsortlog/compare/compare.h"

// The words and numbers every output of a comparison says alike: the text,
// Markdown and HTML reports, the CSV's labels and the charts' legends take
// them from here.

// A change as the comparison shows it: "-23.1%", "+0.4%"; "-" for NaN and
// for an infinite change (a speedup of 0 in a hand-edited log), which is no
// number to show.
std::string change_text(double change);
// Its interval: "[-27.3%, -19.7%]"; "-" for none.
std::string change_interval_text(const std::optional<interval>& range);

// What marks a verdict that stands on a noisy log, and what the mark means.
constexpr const char* noisy_mark = "*";
std::string noisy_note(const log_comparison& comparison);
// What marks the headline's p under "p Holm": its own test's, not adjusted.
constexpr const char* unadjusted_mark = "\u2020";

// Which log was written on Windows when only one was, and what that means
// for the comparison, on two lines; empty otherwise.
std::string windows_note(const log_comparison& comparison, const std::string& baseline_name,
                         const std::string& log_name);

// The headline's level as the notes say it: "95% interval, not adjusted";
// against several logs, also the family it holds together with.
std::string headline_level_text(const log_comparison& comparison);

// How the comparisons' changes were estimated, for the line that says so:
// "means of the logarithms, Welch interval", "paired by round: ..." or,
// where only some logs were paired, both.
std::string change_method_text(const std::vector<log_comparison>& comparisons);
// The test behind p: "Welch test", "paired t test (paired by round)".
std::string p_test_text(const std::vector<log_comparison>& comparisons);
// What each log's heading says of its pairing when the logs differ in it:
// "paired by round", "not paired"; "" where all agree.
std::string pairing_of_one_text(const std::vector<log_comparison>& comparisons,
                                const log_comparison& comparison);

// "<0.0001", "0.0536"; "-" for NaN.
std::string p_text(double p);

// From how many runs an interval, and so any verdict but too_few_runs, can
// be formed at a size, at any level, for the help and the report: "2 in
// each log", since each log's spread is estimated from its own runs.
std::string fewest_runs_for_an_interval();

// The comparison's line on the runs a size needs, at its spread seen and its
// noise band, at the level of its family (the sizes of every log compared
// against the baseline): "a 4.0% change at a size needs about 12 runs in each log at
// the spread seen", with a newline; "" where no spread was seen.
std::string runs_needed_text(const log_comparison& comparison);
