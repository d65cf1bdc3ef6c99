#include "libsortlog/format/labels.h"

#include <cmath>

#include "libsortlog/format/fixed_text.h"

std::string count_text(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + ' ' + (count == 1 ? one : many);
}

std::string percent_label(double probability) {
    const double percent = probability * 100;
    // Whole where it is, one decimal where not, more while it would read 100.
    int decimals = std::abs(percent - std::round(percent)) < 1e-9 ? 0 : 1;
    while (decimals < 6 && fixed_text(percent, decimals) == fixed_text(100, decimals)) ++decimals;
    return fixed_text(percent, decimals) + '%';
}
