#include "libsortlog/stats/mann_whitney.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

double binomial(std::size_t n, std::size_t k) {
    double c = 1.0;
    for (std::size_t i = 1; i <= k; ++i) {
        c = c * static_cast<double>(n - k + i) / static_cast<double>(i);
    }
    return c;
}

// Probabilities computed in floating point that equal the bound in exact
// arithmetic (1 run against 39 covers with exactly 95 %) still meet it.
bool at_most(double probability, double bound) { return probability <= bound * (1 + 1e-9); }

// The u from 0 with below[u] = P(U <= u) at most probability.
std::size_t count_at_most(const std::vector<double>& below, double probability) {
    std::size_t count = 0;
    while (count < below.size() && at_most(below[count], probability)) ++count;
    return count;
}

// The same by the normal approximation of U with this variance:
// P(U <= u) ~ Phi((u + 1/2 - mn/2) / sd).
std::size_t normal_count_at_most(double pairs, double variance, double probability) {
    const double last =
        std::floor(pairs / 2 - 0.5 + normal_quantile(probability) * std::sqrt(variance));
    return last >= 0 ? static_cast<std::size_t>(last) + 1 : 0;
}

double untied_variance(std::size_t m, std::size_t n) {
    const double dm = static_cast<double>(m);
    const double dn = static_cast<double>(n);
    return dm * dn * (dm + dn + 1) / 12;
}

}  // namespace

std::size_t lower_tail_count(std::size_t first_count, std::size_t second_count,
                             double probability) {
    if (exact_u_within_reach(first_count, second_count)) {
        return count_at_most(
            u_lower_tail(first_count, second_count, first_count * second_count / 2), probability);
    }
    return normal_count_at_most(
        static_cast<double>(first_count) * static_cast<double>(second_count),
        untied_variance(first_count, second_count), probability);
}

bool exact_u_within_reach(std::size_t first_count, std::size_t second_count) {
    const auto few = static_cast<double>(std::min(first_count, second_count));
    const auto many = static_cast<double>(std::max(first_count, second_count));
    return few * few * many <= largest_exact_work;
}

std::vector<double> u_lower_tail(std::size_t first_count, std::size_t second_count,
                                 std::size_t up_to) {
    // The counts of arrangements giving each U are the coefficients of the
    // Gaussian binomial [m + n choose m](q) = prod over i = 1..m of
    // (1 - q^(n + i)) / (1 - q^i), with m the smaller count. Each partial
    // product is itself such a binomial, with coefficients of one sign, and
    // is kept scaled to total probability 1; only the coefficients up to
    // up_to are needed, and none of them depends on a higher one. Work: m
    // passes over up_to + 1 values.
    const std::size_t m = std::min(first_count, second_count);
    const std::size_t n = std::max(first_count, second_count);
    std::vector<double> p(up_to + 1, 0.0);
    p[0] = 1.0;
    for (std::size_t i = 1; i <= m; ++i) {
        for (std::size_t u = i; u <= up_to; ++u) p[u] += p[u - i];  // / (1 - q^i)
        for (std::size_t u = up_to; u >= n + i; --u) {
            p[u] -= p[u - n - i];  // * (1 - q^(n + i))
        }
        const double scale = static_cast<double>(i) / static_cast<double>(n + i);
        for (double& v : p) v = std::max(0.0, v * scale);
    }
    for (std::size_t u = 1; u <= up_to; ++u) p[u] += p[u - 1];
    return p;
}

u_test mann_whitney_u(const sample& first, const sample& second, double confidence) {
    const std::size_t m = first.size();
    const std::size_t n = second.size();
    u_test result;
    if (m == 0 || n == 0) return result;

    // Ranks from 1 over both samples, equal values sharing the mean of their ranks.
    std::vector<std::pair<double, bool>> values;  // value, from the second sample
    values.reserve(m + n);
    // Both samples are sorted: merged, the values are in order.
    std::size_t a = 0;
    std::size_t b = 0;
    while (a < m || b < n) {
        if (b == n || (a < m && first[a] < second[b])) {
            values.emplace_back(first[a++], false);
        } else {
            values.emplace_back(second[b++], true);
        }
    }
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
    // The larger of the two U values: the two-sided p is twice its upper tail,
    // which by symmetry is the lower tail at the smaller.
    const double larger_u = std::max(result.u, dm * dn - result.u);
    const double tail_share = (1 - confidence) / 2;

    if (exact_u_within_reach(m, n)) {
        const std::size_t half = m * n / 2;
        const std::vector<double> below = u_lower_tail(m, n, half);
        result.interval_rank = count_at_most(below, tail_share);
        if (tie_term == 0.0) {
            result.exact = true;
            const auto smaller = static_cast<std::size_t>(std::llround(dm * dn - larger_u));
            result.p_value = std::min(1.0, 2 * below[smaller]);
            return result;
        }
    }

    const double all = dm + dn;
    const double variance = dm * dn / 12 * ((all + 1) - tie_term / (all * (all - 1)));
    if (!exact_u_within_reach(m, n)) {
        result.interval_rank = normal_count_at_most(dm * dn, variance, tail_share);
    }
    if (!(variance > 0.0)) return result;  // every value equal: no evidence either way
    const double z = (larger_u - dm * dn / 2 - 0.5) / std::sqrt(variance);
    // Twice the upper tail of the standard normal distribution at z.
    result.p_value = std::min(1.0, std::erfc(z / std::sqrt(2.0)));
    return result;
}

bool shift_interval_possible(std::size_t first_count, std::size_t second_count, double confidence) {
    if (first_count == 0 || second_count == 0) return false;
    const std::size_t k = std::min(first_count, second_count);
    return at_most(1 / binomial(first_count + second_count, k), (1 - confidence) / 2);
}

bool u_test_can_reject(std::size_t first_count, std::size_t second_count, double alpha) {
    if (first_count == 0 || second_count == 0) return false;
    const std::size_t k = std::min(first_count, second_count);
    return 2 / binomial(first_count + second_count, k) < alpha;
}
