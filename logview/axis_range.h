#pragma once

// A chart's value axis: from low to high in whole steps.
struct axis_range {
    double low = 0;
    double high = 1;
    double step = 1;
};

// Covers lowest to highest with room above the highest, in about six steps
// of 1, 2 or 5 times a power of ten, so that the labels read well.
axis_range rounded_axis(double lowest, double highest);
