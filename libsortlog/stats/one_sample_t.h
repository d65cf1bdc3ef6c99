#pragma once

#include <optional>

#include "libsortlog/stats/intervals.h"
#include "libsortlog/stats/sample.h"

// The mean of a sample and its one-sample t interval: for paired
// measurements, the differences within each pair, whose mean's interval
// holds whether or not the pairs' levels differ from pair to pair.

struct one_sample_t_test {
    double mean = 0.0;  // NaN without values
    double standard_error = 0.0;
    double degrees_of_freedom = 0.0;  // n - 1
    double p_value = 0.0;             // two-sided, of a mean of 0; NaN where none
    // At the confidence asked for; none below two values or where the error
    // is no number. Where the values do not vary, the mean alone.
    std::optional<interval> range;
};

one_sample_t_test one_sample_t(const sample& values, double confidence = confidence_level);
