#pragma once

#include <cstddef>
#include <string>

// Small texts every output words alike.

// "1 run", "3 runs".
std::string count_text(std::size_t count, const char* one, const char* many);

// A probability as a whole percentage with no blank: 0.95 is "95%".
std::string percent_label(double probability);
