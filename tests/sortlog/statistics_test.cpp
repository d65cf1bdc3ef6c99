#include "statistics.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "records.h"
#include "series.h"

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
