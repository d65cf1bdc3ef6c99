#pragma once

#include <cstddef>
#include <string>

// Small texts every output words alike.

// "1 run", "3 runs".
std::string count_text(std::size_t count, const char* one, const char* many);

// A probability as a percentage with no blank: 0.95 is "95%", 0.99722 "99.7%",
// and never a rounded "100%" for less than certainty.
std::string percent_label(double probability);
