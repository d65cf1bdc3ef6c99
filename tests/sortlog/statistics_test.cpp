#include "logview/statistics.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bench/series.h"
#include "tests/sortlog/records.h"

namespace {

constexpr double nan_value = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

TEST(median, takes_the_middle_and_leaves_out_nan) {
    struct median_case {
        const char* name;
        std::vector<double> values;
        double expected;
    };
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
    EXPECT_TRUE(std::isnan(median({})));
    EXPECT_TRUE(std::isnan(median({nan_value, nan_value})));
}

TEST(quartiles_of, interpolates_between_the_sorted_values) {
    struct quartiles_case {
        const char* name;
        std::vector<double> values;
        quartiles expected;
    };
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
    EXPECT_TRUE(std::isnan(quartiles_of({nan_value}).lower));
    EXPECT_TRUE(std::isnan(quartiles_of({}).max));
}

TEST(coefficient_of_variation, is_the_sample_deviation_over_the_mean) {
    // Mean 5, squared deviations 9 + 1 + 1 + 9 = 20 over 3.
    EXPECT_DOUBLE_EQ(coefficient_of_variation({2, 4, 6, 8}), std::sqrt(20.0 / 3) / 5);
    EXPECT_DOUBLE_EQ(coefficient_of_variation({3, 3, 3}), 0);
    // Only finite values count; fewer than two leave it undefined.
    EXPECT_DOUBLE_EQ(coefficient_of_variation({2, 4, inf, nan_value}), std::sqrt(2.0) / 3);
    EXPECT_TRUE(std::isnan(coefficient_of_variation({2, inf})));
    EXPECT_TRUE(std::isnan(coefficient_of_variation({})));
}

TEST(summarise, measures_the_spread_and_counts_entries_above_the_ideal) {
    // Speedups 2 and 4 at 10000, 3 at 15000, 1.5 at 22500.
    const log_summary s = summarise(two_runs(), series_sizes(), 2);
    EXPECT_DOUBLE_EQ(s.sizes[0].lower_quartile_speedup, 2.5);
    EXPECT_DOUBLE_EQ(s.sizes[0].upper_quartile_speedup, 3.5);
    EXPECT_DOUBLE_EQ(s.sizes[0].speedup_variation, std::sqrt(2.0) / 3);
    EXPECT_TRUE(std::isnan(s.sizes[1].speedup_variation));
    const std::vector<int> above{1, 1, 0, 0};
    for (std::size_t i = 0; i < above.size(); ++i) {
        EXPECT_EQ(s.sizes[i].above_ideal, above[i]) << "size " << s.sizes[i].size;
    }
    // Equal to the ideal is not above it; an unknown ideal counts nothing.
    EXPECT_EQ(summarise(two_runs(), series_sizes(), 4).sizes[0].above_ideal, 0);
    EXPECT_EQ(summarise(two_runs(), series_sizes()).sizes[0].above_ideal, -1);
}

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

TEST(overview_of_runs, names_the_extremes_at_the_largest_size_and_the_first_failures) {
    // Speedups at 15000 by run: 1.4, 1.1, (stops at 10000), 1.9, 1.1, 1.6, (fails at 15000).
    std::vector<log_record> records;
    const auto run = [&records](double speedup) {
        records.push_back(passed_record(10000, 1, 1));
        records.push_back(passed_record(15000, speedup, 1));
    };
    run(1.4);
    run(1.1);
    records.push_back(passed_record(10000, 1, 1));
    run(1.9);
    run(1.1);
    run(1.6);
    records.push_back(passed_record(10000, 1, 1));
    records.push_back(records_of("p")[0]);
    std::vector<log_run> runs = place_in_runs(records, series_sizes()).runs;
    const std::vector<log_run> failed_once = place_in_runs(records_of("s"), series_sizes()).runs;
    runs.insert(runs.begin() + 1, failed_once[0]);  // run 2: one failure, nothing passed
    const log_summary summary = summarise(runs, series_sizes());
    ASSERT_EQ(summary.runs.size(), 8u);

    const runs_overview o = overview_of_runs(summary, 2, 1);
    EXPECT_EQ(o.largest_size, 15000);
    EXPECT_EQ(o.passed_at_largest, 5u);
    EXPECT_EQ(o.lowest, (std::vector<std::size_t>{2, 5}));  // ties in log order
    EXPECT_EQ(o.highest, (std::vector<std::size_t>{4, 6}));
    EXPECT_EQ(o.with_failures, (std::vector<std::size_t>{1}));
    EXPECT_EQ(o.failed_runs, 2u);

    // Few runs are split between the two ends, never named twice.
    const runs_overview wide = overview_of_runs(summary, 3, 5);
    EXPECT_EQ(wide.lowest, (std::vector<std::size_t>{2, 5, 0}));
    EXPECT_EQ(wide.highest, (std::vector<std::size_t>{4, 6}));
    EXPECT_EQ(wide.with_failures, (std::vector<std::size_t>{1, 7}));

    const runs_overview none = overview_of_runs(summarise({}, series_sizes()), 3, 5);
    EXPECT_EQ(none.largest_size, 0);
    EXPECT_TRUE(none.lowest.empty() && none.highest.empty() && none.with_failures.empty());
}

TEST(summarise, gathers_each_size_over_the_runs) {
    const log_summary s = summarise(two_runs(), series_sizes());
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

TEST(summarise, describes_each_run_by_its_largest_passing_size) {
    std::vector<log_record> records = records_of("10000 15000 s");
    records[1].speedup = 1.25;
    std::vector<log_run> runs = place_in_runs(records, series_sizes()).runs;
    const std::vector<log_run> failed_only = place_in_runs(records_of("p"), series_sizes()).runs;
    runs.push_back(failed_only[0]);

    const log_summary s = summarise(runs, series_sizes());
    ASSERT_EQ(s.runs.size(), 2u);
    EXPECT_EQ(s.runs[0].entries, 3u);
    EXPECT_EQ(s.runs[0].failures, 1u);
    EXPECT_EQ(s.runs[0].largest_size, 15000);
    EXPECT_DOUBLE_EQ(s.runs[0].speedup_at_largest, 1.25);
    EXPECT_EQ(s.runs[1].failures, 1u);
    EXPECT_EQ(s.runs[1].largest_size, 0);
}

TEST(summarise, nan_speedups_stay_out_of_the_range) {
    std::vector<log_record> records = records_of("10000 10000 10000");
    records[0].speedup = nan_value;
    records[2].speedup = 5;
    const log_summary s = summarise(place_in_runs(records, series_sizes()).runs, series_sizes());
    EXPECT_DOUBLE_EQ(s.sizes[0].min_speedup, 2);
    EXPECT_DOUBLE_EQ(s.sizes[0].median_speedup, 3.5);
    EXPECT_DOUBLE_EQ(s.sizes[0].max_speedup, 5);
}

}  // namespace
