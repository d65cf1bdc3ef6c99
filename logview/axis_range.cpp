/*
 * Picks a value axis from the lowest value to 1.15 times the highest, widened out to whole steps
 * of 1, 2, 5 or 10 times a power of ten, each at least a sixth of the span.
 */
#include "logview/axis_range.h"

#include <cmath>
#include <initializer_list>

axis_range rounded_axis(double lowest, double highest) {
    const double high = highest * 1.15;
    const double rough_step = (high - lowest) / 6;
    const double magnitude = std::pow(10.0, std::floor(std::log10(rough_step)));
    axis_range axis;
    axis.step = magnitude * 10;
    // Example: 0 to 8 gives high 9.2, rough step 1.53 and magnitude 1, so step 2 and an axis from
    // 0 to 10.
    for (const double multiple : {1.0, 2.0, 5.0}) {
        if (magnitude * multiple >= rough_step) {
            axis.step = magnitude * multiple;
            break;
        }
    }
    axis.low = std::floor(lowest / axis.step) * axis.step;
    axis.high = std::ceil(high / axis.step) * axis.step;
    return axis;
}
