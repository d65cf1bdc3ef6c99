#include "libsortlog/stats/student_t.h"

#include <cmath>
#include <limits>

#include "libsortlog/stats/incomplete_beta.h"
#include "libsortlog/stats/intervals.h"

namespace {

constexpr double none = std::numeric_limits<double>::quiet_NaN();

// The density of Student's t at t.
double density(double t, double df) {
    return std::exp(std::lgamma((df + 1) / 2) - std::lgamma(df / 2) -
                    0.5 * std::log(df * std::acos(-1.0)) - (df + 1) / 2 * std::log1p(t * t / df));
}

// The t >= 0 with P(T > t) = tail, 0 < tail <= 1/2: Newton's method on the
// logarithm of the tail, which is nearly straight in t far out, kept inside
// a bracket that halves whenever a step would leave it.
double upper_quantile(double tail, double df) {
    if (std::isinf(df)) return -normal_quantile(tail);
    double low = 0.0;
    double high = 1.0;
    while (student_t_upper_tail(high, df) > tail) {
        low = high;
        high *= 2;
        if (std::isinf(high)) return high;
    }
    // The normal quantile is a good start beyond a few degrees of freedom,
    // and inside the bracket at any.
    double t = std::fmin(std::fmax(-normal_quantile(tail), low), high);
    const double target = std::log(tail);
    for (int i = 0; i < 200; ++i) {
        const double upper = student_t_upper_tail(t, df);
        const double gap = std::log(upper) - target;
        (gap > 0 ? low : high) = t;
        // d/dt ln P(T > t) = -f(t) / P(T > t).
        double next = t + gap * upper / density(t, df);
        if (!(next > low && next < high)) next = low + (high - low) / 2;
        if (std::fabs(next - t) <= 1e-15 * std::fmax(1.0, t) || high - low <= 1e-15 * high) {
            return next;
        }
        t = next;
    }
    return t;
}

}  // namespace

double student_t_upper_tail(double t, double df) {
    if (std::isnan(t) || !(df > 0)) return none;
    if (std::isinf(df)) return std::erfc(t / std::sqrt(2.0)) / 2;
    if (t < 0) return 1 - student_t_upper_tail(-t, df);
    if (std::isinf(t)) return 0.0;
    // P(|T| > t) = I_x(df / 2, 1 / 2) with x = df / (df + t^2).
    const double square = t * t;
    return regularized_incomplete_beta(df / 2, 0.5, df / (df + square), square / (df + square)) / 2;
}

double student_t_quantile(double p, double df) {
    if (!(p > 0 && p < 1) || !(df > 0)) return none;
    if (p == 0.5) return 0.0;
    return p < 0.5 ? -upper_quantile(p, df) : upper_quantile(1 - p, df);
}
