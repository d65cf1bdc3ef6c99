#include "libsortlog/stats/incomplete_beta.h"

#include <cmath>

namespace {

// The continued fraction of the regularized incomplete beta function
// I_x(a, b), by the modified Lentz method; it converges quickly for
// x < (a + 1) / (a + b + 2), where it is used.
double beta_fraction(double a, double b, double x) {
    constexpr double tiny = 1e-300;
    constexpr double epsilon = 1e-16;
    double c = 1.0;
    double d = 1.0 - (a + b) * x / (a + 1);
    if (std::fabs(d) < tiny) d = tiny;
    d = 1 / d;
    double fraction = d;
    for (int m = 1; m <= 1000; ++m) {
        const double dm = m;
        // The even step, then the odd one.
        double term = dm * (b - dm) * x / ((a + 2 * dm - 1) * (a + 2 * dm));
        d = 1 + term * d;
        if (std::fabs(d) < tiny) d = tiny;
        c = 1 + term / c;
        if (std::fabs(c) < tiny) c = tiny;
        d = 1 / d;
        fraction *= d * c;
        term = -(a + dm) * (a + b + dm) * x / ((a + 2 * dm) * (a + 2 * dm + 1));
        d = 1 + term * d;
        if (std::fabs(d) < tiny) d = tiny;
        c = 1 + term / c;
        if (std::fabs(c) < tiny) c = tiny;
        d = 1 / d;
        const double step = d * c;
        fraction *= step;
        if (std::fabs(step - 1) < epsilon) break;
    }
    return fraction;
}

}  // namespace

double regularized_incomplete_beta(double a, double b, double x, double y) {
    if (x <= 0) return 0.0;
    if (y <= 0) return 1.0;
    const double front = std::exp(std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) +
                                  a * std::log(x) + b * std::log(y));
    if (x < (a + 1) / (a + b + 2)) return front * beta_fraction(a, b, x) / a;
    return 1 - front * beta_fraction(b, a, y) / b;
}
