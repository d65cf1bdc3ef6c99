#include "logview/mann_whitney.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// How many arrangements of first_count values of the first sample and
// second_count of the second, all distinct, give U = u, for every u from 0
// to first_count * second_count. Over the largest value: if it is the first
// sample's, it adds nothing to U; if it is the second's, it is larger than
// all first_count values of the first. The counts only ever add up, so
// doubles hold them to full relative precision.
std::vector<double> u_counts(std::size_t first_count, std::size_t second_count) {
    // row[n]: the counts for m values of the first sample (m the loop's) and n of the second.
    std::vector<std::vector<double>> previous(second_count + 1, std::vector<double>{1.0});
    std::vector<std::vector<double>> current(second_count + 1);
    for (std::size_t m = 1; m <= first_count; ++m) {
        current[0].assign(1, 1.0);
        for (std::size_t n = 1; n <= second_count; ++n) {
            std::vector<double>& counts = current[n];
            counts.assign(m * n + 1, 0.0);
            const std::vector<double>& largest_first = previous[n];
            for (std::size_t u = 0; u < largest_first.size(); ++u) counts[u] += largest_first[u];
            const std::vector<double>& largest_second = current[n - 1];
            for (std::size_t u = 0; u < largest_second.size(); ++u) {
                counts[u + m] += largest_second[u];
            }
        }
        std::swap(previous, current);
    }
    return previous[second_count];
}

double binomial(std::size_t n, std::size_t k) {
    double c = 1.0;
    for (std::size_t i = 1; i <= k; ++i) {
        c = c * static_cast<double>(n - k + i) / static_cast<double>(i);
    }
    return c;
}

}  // namespace

u_test mann_whitney_u(const std::vector<double>& first, const std::vector<double>& second) {
    const std::size_t m = first.size();
    const std::size_t n = second.size();
    u_test result;
    if (m == 0 || n == 0) return result;

    // Ranks from 1 over both samples, equal values sharing the mean of their ranks.
    std::vector<std::pair<double, bool>> values;  // value, from the second sample
    values.reserve(m + n);
    for (const double v : first) values.emplace_back(v, false);
    for (const double v : second) values.emplace_back(v, true);
    std::sort(values.begin(), values.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    double second_rank_sum = 0.0;
    double tie_term = 0.0;  // the sum of t^3 - t over groups of t equal values
    for (std::size_t start = 0; start < values.size();) {
        std::size_t end = start + 1;
        while (end < values.size() && !(values[start].first < values[end].first)) ++end;
        const double rank = (static_cast<double>(start + 1) + static_cast<double>(end)) / 2;
        for (std::size_t i = start; i < end; ++i) {
            if (values[i].second) second_rank_sum += rank;
        }
        const double t = static_cast<double>(end - start);
        tie_term += t * t * t - t;
        start = end;
    }

    const double dm = static_cast<double>(m);
    const double dn = static_cast<double>(n);
    result.u = second_rank_sum - dn * (dn + 1) / 2;
    // The larger of the two U values: the two-sided p is twice its upper tail.
    const double larger_u = std::max(result.u, dm * dn - result.u);

    if (tie_term == 0.0 && m <= largest_exact_sample && n <= largest_exact_sample) {
        result.exact = true;
        const std::vector<double> counts = u_counts(m, n);
        double tail = 0.0;
        double total = 0.0;
        const auto from = static_cast<std::size_t>(std::llround(larger_u));
        for (std::size_t u = 0; u < counts.size(); ++u) {
            total += counts[u];
            if (u >= from) tail += counts[u];
        }
        result.p_value = std::min(1.0, 2 * tail / total);
        return result;
    }

    const double all = dm + dn;
    const double variance = dm * dn / 12 * ((all + 1) - tie_term / (all * (all - 1)));
    if (!(variance > 0.0)) return result;  // every value equal: no evidence either way
    const double z = (larger_u - dm * dn / 2 - 0.5) / std::sqrt(variance);
    // Twice the upper tail of the standard normal distribution at z.
    result.p_value = std::min(1.0, std::erfc(z / std::sqrt(2.0)));
    return result;
}

bool u_test_can_reject(std::size_t first_count, std::size_t second_count, double alpha) {
    if (first_count == 0 || second_count == 0) return false;
    const std::size_t k = std::min(first_count, second_count);
    return 2 / binomial(first_count + second_count, k) < alpha;
}
