#include "libsortlog/stats/f_distribution.h"

#include <cmath>
#include <limits>

#include "libsortlog/stats/incomplete_beta.h"

namespace {

constexpr double none = std::numeric_limits<double>::quiet_NaN();

}  // namespace

double f_distribution(double x, double d1, double d2) {
    if (std::isnan(x) || !(d1 > 0) || !(d2 > 0)) return none;
    if (x <= 0) return 0.0;
    if (std::isinf(x)) return 1.0;
    // P(F <= x) = I_z(d1 / 2, d2 / 2) with z = d1 x / (d1 x + d2).
    const double total = d1 * x + d2;
    return regularized_incomplete_beta(d1 / 2, d2 / 2, d1 * x / total, d2 / total);
}

double f_quantile(double p, double d1, double d2) {
    if (!(p > 0 && p < 1) || !(d1 > 0) || !(d2 > 0)) return none;
    // Bisection on the logarithm of x: the distribution is monotone, and
    // a bracket of e^-64 to e^64 holds every quantile the intervals ask for.
    double low = -64.0;
    double high = 64.0;
    if (f_distribution(std::exp(low), d1, d2) >= p) return std::exp(low);
    if (f_distribution(std::exp(high), d1, d2) <= p) return std::exp(high);
    for (int i = 0; i < 100 && high - low > 1e-13; ++i) {
        const double middle = (low + high) / 2;
        (f_distribution(std::exp(middle), d1, d2) < p ? low : high) = middle;
    }
    return std::exp((low + high) / 2);
}
