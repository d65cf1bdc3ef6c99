/*
 * Turns comparison results into the phrases that every output of a comparison shares: signed
 * percent changes and their intervals, p values, notes on noisy or Windows-written logs, and which
 * estimate and test were used. The method and test phrases depend on how many comparisons were
 * paired by round, as counted by count_paired, with separate wording for none, all and some. Each
 * function returns a string and keeps no state.
 */
#include "libsortlog/report/phrases.h"

#include <cmath>
#include <optional>

#include "libsortlog/format/fixed_text.h"
#include "libsortlog/format/labels.h"
#include "libsortlog/format/quoted_name.h"
#include "libsortlog/stats/yuen_welch.h"
#include "libsortlog/stats/multiple_testing.h"
#include "libsortlog/stats/power.h"

std::string change_text(double change) {
    // Non-finite covers NaN and both infinities.
    if (!std::isfinite(change)) return "-";
    // Only a positive change gets an explicit "+". Example: 0.004 gives "+0.4%", and 0 gives
    // "0.0%".
    return (change > 0 ? "+" : "") + fixed_text(change * 100, 1) + '%';
}

std::string change_interval_text(const std::optional<interval>& range) {
    if (!range) return "-";
    return '[' + change_text(range->low) + ", " + change_text(range->high) + ']';
}

std::string noisy_note(const log_comparison& comparison) {
    std::string logs;
    if (worth_a_warning(comparison.baseline_suspects)) logs = "the baseline";
    if (worth_a_warning(comparison.log_suspects)) logs += logs.empty() ? "the log" : " and the log";
    if (logs.empty()) return "";
    // "the baseline" is exactly 12 characters, and only "the baseline and the log" is longer. So
    // the verb is plural only when both logs call for a warning.
    return std::string(noisy_mark) + ": " + logs + (logs.size() > 12 ? " have" : " has") +
           ' ' + over_warning_share() + " suspect entries: the verdict stands on noisy measurements" +
           (comparison.suspects_left_out ? " (suspect entries left out)" : "");
}

std::string windows_note(const log_comparison& comparison, const std::string& baseline_name,
                         const std::string& log_name) {
    // Returns empty when both logs or neither came from Windows; otherwise it names the one that
    // did.
    if (comparison.baseline_from_windows == comparison.log_from_windows) return "";
    const std::string& windows = comparison.baseline_from_windows ? baseline_name : log_name;
    return name_span(windows) +
           " was written on Windows (CR LF line ends),\nwhose rand() gives 15-bit values: the two "
           "logs sorted different data";
}

std::string headline_level_text(const log_comparison& comparison) {
    const std::string level = percent_label(comparison.headline_confidence);
    // A family of one, or of none, has no adjustment to state.
    if (comparison.headline_family <= 1) return level + " interval, not adjusted";
    return level + " interval: the " + std::to_string(comparison.headline_family) +
           " logs' headlines hold together at " + percent_label(confidence_level);
}

namespace {

std::size_t count_paired(const std::vector<log_comparison>& comparisons) {
    std::size_t paired = 0;
    for (const log_comparison& c : comparisons) paired += c.paired_by_round ? 1 : 0;
    return paired;
}

}  // namespace

std::string change_method_text(const std::vector<log_comparison>& comparisons) {
    const std::size_t paired = count_paired(comparisons);
    constexpr const char* welch = "means of the logarithms, Welch interval";
    constexpr const char* by_round =
        "paired by round: mean of each round's difference of the logarithms, t interval";
    if (paired == 0) return welch;
    if (paired == comparisons.size()) return by_round;
    // In the mixed case the phrase carries on onto a second, indented line.
    return std::string(by_round) + " where the log says so,\n  else " + welch;
}

std::string p_test_text(const std::vector<log_comparison>& comparisons) {
    const std::size_t paired = count_paired(comparisons);
    if (paired == 0) return "Welch test";
    if (paired == comparisons.size()) return "paired t test (paired by round)";
    return "paired t test where paired by round, else Welch test";
}

std::string pairing_of_one_text(const std::vector<log_comparison>& comparisons,
                                const log_comparison& comparison) {
    const std::size_t paired = count_paired(comparisons);
    // Returns empty when every comparison is paired or none is, so headings mention pairing only
    // where logs differ in it.
    if (paired == 0 || paired == comparisons.size()) return "";
    return comparison.paired_by_round ? "paired by round" : "not paired: Welch interval";
}

std::string p_text(double p) {
    if (std::isnan(p)) return "-";
    // p values under 0.0001 show as a bound rather than as a rounded four-decimal figure.
    return p < 0.0001 ? "<0.0001" : fixed_text(p, 4);
}

std::string fewest_runs_for_an_interval() {
    return std::to_string(fewest_for_yuen_welch()) + " in each log";
}

std::string runs_needed_text(const log_comparison& comparison) {
    // A NaN spread means nothing was seen to estimate from, so the line is empty.
    if (std::isnan(comparison.seen_spread)) return "";
    // The change is noise times 200 as a percent: a noise of 0.02 gives "4.0%".
    const std::string change = fixed_text(comparison.noise * 200, 1) + "%";
    const bool paired = comparison.paired_by_round;
    // A paired comparison counts rounds and an unpaired one counts runs per log. An empty result
    // means the estimate went past most_runs_estimated, and the line then says "over" that number.
    const std::optional<std::size_t> needed =
        paired ? rounds_needed(comparison.seen_spread, comparison.family, comparison.noise)
               : runs_needed(comparison.seen_spread, comparison.family, comparison.noise);
    const std::string runs =
        needed ? "about " + std::to_string(*needed) : "over " + std::to_string(most_runs_estimated);
    if (paired) {
        return "a " + change + " change at a size needs " + runs +
               " rounds, paired, at the spread seen within rounds\n";
    }
    return "a " + change + " change at a size needs " + runs + " runs in each log at the spread seen\n";
}
