/*
 * Gives Bonferroni's per-interval confidence for a family and Holm's step-down adjustment of
 * p-values; the two functions only share confidence_level.
 */
#include "libsortlog/stats/multiple_testing.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "libsortlog/stats/intervals.h"

double simultaneous_confidence(std::size_t family) {
    if (family <= 1) return confidence_level;
    return 1 - (1 - confidence_level) / static_cast<double>(family);
}

std::vector<double> holm_adjusted(const std::vector<double>& p_values) {
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < p_values.size(); ++i) {
        if (!std::isnan(p_values[i])) order.push_back(i);
    }
    // Stable, so equal p-values keep their input order and get the same factors each call.
    std::stable_sort(order.begin(), order.end(), [&p_values](std::size_t a, std::size_t b) {
        return p_values[a] < p_values[b];
    });
    std::vector<double> adjusted(p_values.size(), std::numeric_limits<double>::quiet_NaN());
    double running = 0.0;
    for (std::size_t rank = 0; rank < order.size(); ++rank) {
        const double factor = static_cast<double>(order.size() - rank);
        // The running maximum keeps adjusted values in the p-values' order: p of 0.01 and 0.02
        // among three give 0.01 * 3 = 0.03, then max(0.03, 0.02 * 2) = 0.04.
        running = std::max(running, std::min(1.0, p_values[order[rank]] * factor));
        adjusted[order[rank]] = running;
    }
    return adjusted;
}
