/*
 * Guesses the option a mistyped word meant. It first checks words other tools use for an output,
 * then looks for the known option at the least optimal string alignment distance. Both lookups
 * compare the word and each known name with leading dashes and any "=value" removed, and the word
 * is lowercased in ASCII first.
 */
#include "libsortlog/cli/suggestion.h"

#include <algorithm>
#include <utility>

namespace {

// Words for an output that other tools use: the option sortlog has for it.
constexpr std::pair<std::string_view, std::string_view> other_names[] = {
    {"chart", "svg"},    {"plot", "svg"},          {"graph", "svg"},
    {"md", "markdown"},  {"baseline", "compare"},  {"diff", "compare"},
    {"report", "html"},  {"ideal", "threads"},
};

// Strips every leading '-' and everything from the first '='; "--svg=out.svg" gives "svg".
std::string_view without_dashes(std::string_view name) {
    while (!name.empty() && name.front() == '-') name.remove_prefix(1);
    return name.substr(0, name.find('='));
}

}  // namespace

std::size_t edit_distance(std::string_view a, std::string_view b) {
    // Three rows of the table: the one before the previous serves the swaps.
    std::vector<std::size_t> before(b.size() + 1);
    std::vector<std::size_t> previous(b.size() + 1);
    std::vector<std::size_t> current(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t substitution = a[i - 1] == b[j - 1] ? 0 : 1;
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1,
                                   previous[j - 1] + substitution});
            // A swap of two neighbours costs one step, read from two rows back: "ab" to "ba" gives
            // 1, not the 2 of two substitutions.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                current[j] = std::min(current[j], before[j - 2] + 1);
            }
        }
        // Rotates the rows so previous holds the row just filled and current reuses the oldest;
        // hence the answer is read from previous.
        std::swap(before, previous);
        std::swap(previous, current);
    }
    return previous[b.size()];
}

std::string nearest_option(std::string_view given, const std::vector<std::string>& known) {
    std::string word(without_dashes(given));
    std::transform(word.begin(), word.end(), word.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    for (const auto& [other, name] : other_names) {
        if (word != other) continue;
        // Structured bindings cannot be captured in C++17, so name is copied into the lambda.
        const auto found = std::find_if(known.begin(), known.end(), [name = name](const auto& k) {
            return without_dashes(k) == name;
        });
        if (found != known.end()) return *found;
    }
    // Allowed distance: "jsno" (4 letters) allows 1, so it matches "json"; words under 3 letters
    // must match exactly.
    const std::size_t fair = word.size() / 3;
    std::string best;
    // Starting one past fair keeps any farther name out; on equal distances the earlier known name
    // stays.
    std::size_t best_distance = fair + 1;
    for (const std::string& k : known) {
        const std::size_t distance = edit_distance(word, without_dashes(k));
        if (distance < best_distance) {
            best_distance = distance;
            best = k;
        }
    }
    // "-h=1" names -h itself: what is wrong is not its name.
    return best == given.substr(0, given.find('=')) ? "" : best;
}
