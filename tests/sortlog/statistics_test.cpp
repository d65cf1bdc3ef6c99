/*
 * Checks the statistics behind sortlog's outputs: median, quartiles, mean, deviation and variation
 * over plain vectors, then summarise and noisy over samples built by the records.h helpers. NaN
 * values are left out, while infinities count as values. Sums and squares of values near the
 * largest double must not overflow. Empty input, and one value where a spread is asked for, give
 * NaN.
 */
#include "logview/statistics.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bench/series.h"
#include "tests/sortlog/records.h"

namespace {

TEST(median, takes_the_middle_and_leaves_out_nan) {
    struct median_case {
        const char* name;
        std::vector<double> values;
        double expected;
    };
    // The huge case would overflow if the two middle values were added before halving: 1e308 +
    // 1.5e308 is past the largest double, yet the median must be 1.25e308.
    const std::vector<median_case> cases{
        {"one value", {3}, 3},
        {"odd count, unsorted", {5, 1, 3}, 3},
        {"even count: mean of the middle two", {4, 1, 3, 2}, 2.5},
        {"nan left out", {nan_value, 1, 3}, 2},
        {"infinity is a value", {inf, 1, 2}, 2},
        {"mean of huge values does not overflow", {1e308, 1.5e308}, 1.25e308},
    };
    for (const median_case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(median(c.values), c.expected);
    }
    // Nothing left after NaN is dropped counts as empty.
    EXPECT_TRUE(std::isnan(median({})));
    EXPECT_TRUE(std::isnan(median({nan_value, nan_value})));
}

TEST(quartiles_of, interpolates_between_the_sorted_values) {
    struct quartiles_case {
        const char* name;
        std::vector<double> values;
        quartiles expected;
    };
    // Quartiles interpolate at position q*(n-1) of the sorted values. For {1,2,3,4} the lower
    // quartile sits at 0.75, giving 1.75, and the upper at 2.25, giving 3.25. For {2,4} the
    // positions 0.25, 0.5 and 0.75 give 2.5, 3 and 3.5.
    const std::vector<quartiles_case> cases{
        {"one value", {3}, {3, 3, 3, 3, 3}},
        {"two values", {4, 2}, {2, 2.5, 3, 3.5, 4}},
        {"five values, unsorted", {5, 1, 4, 2, 3}, {1, 2, 3, 4, 5}},
        {"four values", {1, 2, 3, 4}, {1, 1.75, 2.5, 3.25, 4}},
        {"nan left out", {nan_value, 4, 2}, {2, 2.5, 3, 3.5, 4}},
        {"infinity stays a value", {1, 2, 3, inf, inf}, {1, 2, 3, inf, inf}},
        {"huge values do not overflow",
         {1e308, 1.6e308},
         {1e308, 1.15e308, 1.3e308, 1.45e308, 1.6e308}},
    };
    for (const quartiles_case& c : cases) {
        SCOPED_TRACE(c.name);
        const quartiles q = quartiles_of(c.values);
        EXPECT_DOUBLE_EQ(q.min, c.expected.min);
        EXPECT_DOUBLE_EQ(q.lower, c.expected.lower);
        EXPECT_DOUBLE_EQ(q.median, c.expected.median);
        EXPECT_DOUBLE_EQ(q.upper, c.expected.upper);
        EXPECT_DOUBLE_EQ(q.max, c.expected.max);
    }
    // A lone NaN leaves no values, so every quartile is NaN.
    EXPECT_TRUE(std::isnan(quartiles_of({nan_value}).lower));
    EXPECT_TRUE(std::isnan(quartiles_of({}).max));
}

TEST(moments, match_python_statistics_and_do_not_overflow) {
    // Expected values from Python's statistics module, which computes in
    // exact fractions, and numpy (ddof=1) where both hold them.
    struct moments_case {
        const char* name;
        std::vector<double> values;
        double mean;
        double deviation;
        double variation;
    };
    // The deviation divides by n-1. For the exact case the squared deviations from 5 sum to 32, so
    // the deviation is sqrt(32/7) and the variation is that over the mean. In the sum case the
    // three values add to 4.2e308, and each square in the squares case reaches 9e308, both past
    // the largest double. Equal values get a tolerance of 0, so their spread must be exactly 0.
    const std::vector<moments_case> cases{
        {"exact", {2, 4, 4, 4, 5, 5, 7, 9}, 5, std::sqrt(32.0 / 7), std::sqrt(32.0 / 7) / 5},
        {"speedups of a real log",
         {1.478834, 1.610894, 1.667156, 1.849378, 1.5, 1.72262, 1.9},
         1.6755545714285716,
         0.16154225740535832,
         0.09641121820796801},
        {"sum past the largest double",
         {1e308, 1.5e308, 1.7e308},
         1.4e308,
         3.605551275463989e307,
         0.25753937681885636},
        {"squares past the largest double", {1e154, 3e154, 2e154}, 2e154, 1e154, 0.5},
        {"equal values", {3, 3, 3}, 3, 0, 0},
    };
    for (const moments_case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(mean(c.values), c.mean, std::fabs(c.mean) * 1e-15);
        EXPECT_NEAR(standard_deviation(c.values), c.deviation, c.deviation * 1e-15);
        EXPECT_NEAR(coefficient_of_variation(c.values), c.variation, c.variation * 1e-15);
    }
    // One value has a mean but no spread; none has neither.
    EXPECT_DOUBLE_EQ(mean({2.5}), 2.5);
    // With one value n-1 is 0, so there is no spread.
    EXPECT_TRUE(std::isnan(standard_deviation({2.5})));
    EXPECT_TRUE(std::isnan(coefficient_of_variation({2.5})));
    EXPECT_TRUE(std::isnan(mean({})));
    EXPECT_TRUE(std::isnan(standard_deviation({})));
    // A spread past the largest double is infinite, not NaN.
    EXPECT_TRUE(std::isinf(standard_deviation({1.7e308, -1.7e308})));
}

// The second argument is the ideal speedup. Only speedups strictly above it count: 4 at 10000, 3
// at 15000, none at 22500 or the empty fourth size. The speedups 2 and 4 have mean 3 and sample
// deviation sqrt(2), giving a variation of sqrt(2)/3. The single speedup at 15000 has no spread.
TEST(summarise, measures_the_spread_and_counts_entries_above_the_ideal) {
    // Speedups 2 and 4 at 10000, 3 at 15000, 1.5 at 22500.
    const log_summary s = summarise(two_runs(), 2);
    EXPECT_DOUBLE_EQ(s.sizes[0].lower_quartile_speedup, 2.5);
    EXPECT_DOUBLE_EQ(s.sizes[0].upper_quartile_speedup, 3.5);
    EXPECT_DOUBLE_EQ(s.sizes[0].speedup_variation, std::sqrt(2.0) / 3);
    EXPECT_TRUE(std::isnan(s.sizes[1].speedup_variation));
    const std::vector<int> above{1, 1, 0, 0};
    for (std::size_t i = 0; i < above.size(); ++i) {
        EXPECT_EQ(s.sizes[i].above_ideal, above[i]) << "size " << s.sizes[i].size;
    }
    // Equal to the ideal is not above it; an unknown ideal counts nothing.
    EXPECT_EQ(summarise(two_runs(), 4).sizes[0].above_ideal, 0);
    EXPECT_EQ(summarise(two_runs()).sizes[0].above_ideal, -1);
}

// Noisy takes a variation strictly above noisy_variation or any entry above the ideal. A NaN
// variation, a variation equal to the threshold, and -1 or 0 above the ideal do not make it noisy.
TEST(noisy, takes_a_large_spread_or_any_entry_above_the_ideal) {
    size_summary s;
    s.speedup_variation = nan_value;
    s.above_ideal = -1;
    EXPECT_FALSE(noisy(s));
    s.speedup_variation = noisy_variation;
    EXPECT_FALSE(noisy(s));
    s.above_ideal = 0;
    EXPECT_FALSE(noisy(s));
    s.speedup_variation = noisy_variation * 1.01;
    EXPECT_TRUE(noisy(s));
    s.speedup_variation = 0;
    s.above_ideal = 1;
    EXPECT_TRUE(noisy(s));
}

// Sequential seconds 0.2 and 0.4 give a median of 0.3, and parallel 0.1 and 0.1 give 0.1. The
// fourth size has no runs, so its statistics are NaN.
TEST(summarise, gathers_each_size_over_the_runs) {
    const log_summary s = summarise(two_runs());
    ASSERT_EQ(s.sizes.size(), series_sizes().size());

    const size_summary& first = s.sizes[0];
    EXPECT_EQ(first.size, 10000);
    EXPECT_EQ(first.runs, 2);
    EXPECT_EQ(first.failures, 0);
    EXPECT_DOUBLE_EQ(first.median_sequential_seconds, 0.3);
    EXPECT_DOUBLE_EQ(first.median_parallel_seconds, 0.1);
    EXPECT_DOUBLE_EQ(first.min_speedup, 2);
    EXPECT_DOUBLE_EQ(first.median_speedup, 3);
    EXPECT_DOUBLE_EQ(first.max_speedup, 4);

    // The failure counts as a run at the size but adds no time.
    const size_summary& second = s.sizes[1];
    EXPECT_EQ(second.runs, 2);
    EXPECT_EQ(second.failures, 1);
    EXPECT_DOUBLE_EQ(second.median_speedup, 3);
    EXPECT_DOUBLE_EQ(second.min_speedup, 3);

    EXPECT_EQ(s.sizes[2].runs, 1);
    EXPECT_EQ(s.sizes[3].runs, 0);
    EXPECT_TRUE(std::isnan(s.sizes[3].median_sequential_seconds));
    EXPECT_TRUE(std::isnan(s.sizes[3].min_speedup));
    EXPECT_TRUE(std::isnan(s.sizes[3].max_speedup));
}

// The "s" failure joins the run before it, making 3 entries, while the largest passing size stays
// 15000 with its speedup of 1.25. A run holding only a failure reports a largest size of 0.
TEST(summarise, describes_each_run_by_its_largest_passing_size) {
    std::vector<log_record> records = records_of("10000 15000 s");
    records[1].speedup = 1.25;
    std::vector<log_run> runs = place_in_runs(records, series_sizes()).runs;
    const std::vector<log_run> failed_only = place_in_runs(records_of("p"), series_sizes()).runs;
    runs.push_back(failed_only[0]);

    const log_summary s = summarise(gather_samples(runs, series_sizes()));
    ASSERT_EQ(s.runs.size(), 2u);
    EXPECT_EQ(s.runs[0].entries, 3u);
    EXPECT_EQ(s.runs[0].failures, 1u);
    EXPECT_EQ(s.runs[0].largest_size, 15000);
    EXPECT_DOUBLE_EQ(s.runs[0].speedup_at_largest, 1.25);
    EXPECT_EQ(s.runs[1].failures, 1u);
    EXPECT_EQ(s.runs[1].largest_size, 0);
}

// Each damaged record (inf speedup, NaN parallel time, negative sequential time) drops out of its
// size and its run. That leaves one 10000 entry and one 15000 entry, each with speedup 2 above the
// ideal of 1. Run 3 is left with no entries, so its largest size is 0.
TEST(summarise, counts_no_damaged_entry_in_a_size_or_a_run) {
    // Run 1 is damaged at 15000, its largest size; run 2 at 10000; run 3 only at 10000.
    std::vector<log_record> records = records_of("10000 15000  10000 15000  10000");
    records[1].speedup = inf;
    records[2].parallel_seconds = nan_value;
    records[4].speedup = 5;
    records[4].sequential_seconds = -1;
    const log_summary s = summarise(samples_of(records), 1);
    EXPECT_EQ(s.sizes[0].runs, 1);
    EXPECT_EQ(s.sizes[1].runs, 1);
    EXPECT_DOUBLE_EQ(s.sizes[0].max_speedup, 2);
    EXPECT_DOUBLE_EQ(s.sizes[0].median_parallel_seconds, 0.25);
    EXPECT_EQ(s.sizes[0].above_ideal, 1);
    EXPECT_EQ(s.sizes[1].above_ideal, 1);
    ASSERT_EQ(s.runs.size(), 3u);
    EXPECT_EQ(s.runs[0].entries, 1u);
    EXPECT_EQ(s.runs[0].largest_size, 10000);
    EXPECT_EQ(s.runs[1].entries, 1u);
    EXPECT_EQ(s.runs[2].entries, 0u);
    EXPECT_EQ(s.runs[2].largest_size, 0);
}

}  // namespace
