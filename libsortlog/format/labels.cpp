#include "libsortlog/format/labels.h"

#include <cmath>

std::string count_text(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + ' ' + (count == 1 ? one : many);
}

std::string percent_label(double probability) {
    return std::to_string(std::lround(probability * 100)) + '%';
}
