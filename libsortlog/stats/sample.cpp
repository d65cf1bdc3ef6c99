/*
 * Builds a sample by refusing NaN outright, or after dropping it through numbers_among, then sorts
 * the values once so every later read finds them in order.
 */
#include "libsortlog/stats/sample.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace {

bool no_number(double value) { return std::isnan(value); }

}  // namespace

sample::sample(std::vector<double> values) : sorted_(std::move(values)) {
    if (std::any_of(sorted_.begin(), sorted_.end(), no_number)) {
        throw std::invalid_argument("a sample of values with NaN among them");
    }
    // Callers that hold the values sorted already pay no second sort.
    if (!std::is_sorted(sorted_.begin(), sorted_.end())) std::sort(sorted_.begin(), sorted_.end());
}

// The list becomes a vector and passes the same check and sort.
sample::sample(std::initializer_list<double> values) : sample(std::vector<double>(values)) {}

sample sample::numbers_among(std::vector<double> values) {
    values.erase(std::remove_if(values.begin(), values.end(), no_number), values.end());
    return sample(std::move(values));
}
