#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// How many single-character insertions, deletions, substitutions or swaps of
// two neighbours turn a into b (the optimal string alignment distance).
std::size_t edit_distance(std::string_view a, std::string_view b);

// The known option a mistyped one most likely meant ("--jsno": "--json"), or
// "" when none is near enough to be a fair guess: within a third of the
// word's length, case aside. A word other tools use for one of sortlog's
// options ("--chart" for "--svg") counts as that option.
std::string nearest_option(std::string_view given, const std::vector<std::string>& known);
