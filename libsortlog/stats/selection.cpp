#include "libsortlog/stats/selection.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

void select_ranks(std::vector<double>& values, std::vector<std::size_t> ranks) {
    if (std::any_of(values.begin(), values.end(), [](double v) { return std::isnan(v); })) {
        throw std::invalid_argument("a selection among values with NaN among them");
    }
    std::sort(ranks.begin(), ranks.end());
    // Each selection leaves the ranks before it in place and everything past
    // it no smaller, so the next one needs to look only there.
    auto from = values.begin();
    for (const std::size_t rank : ranks) {
        if (rank >= values.size()) break;
        const auto nth = values.begin() + static_cast<std::ptrdiff_t>(rank);
        if (nth < from) continue;  // a rank given twice
        std::nth_element(from, nth, values.end());
        from = nth + 1;
    }
}
