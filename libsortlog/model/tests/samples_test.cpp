/*
 * Tests how log records become samples. damage_of names the values that cannot be measurements.
 * gather_samples sorts each size's records into passing, damaged and failure entries, each keeping
 * its run, position and line. Views built on those lists are checked too: entries by run, damaged
 * entries in file order, and a failure's location. Each test writes its records in records_of's
 * shorthand, where a double space starts a new run and "s" or "p" is a serial or parallel failure.
 * Each record's line is its index plus one.
 */
#include "libsortlog/model/samples.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/series.h"
#include "tests/sortlog/records.h"

namespace {

// Zero times and negative zero are measurements. An infinity, a NaN, a negative time or a value
// beyond the largest plausible is damage. Each is named as "name value", and several are joined by
// ", " in the order sequential, parallel, speedup.
TEST(damage_of, names_every_value_that_is_no_measurement) {
    struct damage_case {
        const char* name;
        double sequential;
        double parallel;
        double speedup;
        std::string damage;  // empty: a measurement
    };
    const std::vector<damage_case> cases{
        {"a measurement", 0.5, 0.25, 2, ""},
        {"zero times, as the log's resolution gives them", 0, 0, 1, ""},
        {"negative zero, as fprintf writes a tiny negative time", -0.0, 0.25, 0, ""},
        {"the largest plausible values", largest_plausible_seconds, largest_plausible_seconds,
         largest_plausible_speedup, ""},
        {"infinite speedup", 0.5, 0.25, inf, "speedup inf"},
        {"negative infinity", 0.5, 0.25, -inf, "speedup -inf"},
        {"NaN speedup", 0.5, 0.25, nan_value, "speedup nan"},
        {"negative time", 0.5, -0.0001, 2, "parallel time -0.0001"},
        {"absurd speedup", 0.5, 0.25, 1.5e9, "speedup 1.5e+09"},
        {"absurd time", 1e65, 0.25, 2, "sequential time 1e+65"},
        {"several values", nan_value, 0.25, inf, "sequential time nan, speedup inf"},
    };
    for (const damage_case& c : cases) {
        SCOPED_TRACE(c.name);
        log_record r;
        r.sequential_seconds = c.sequential;
        r.parallel_seconds = c.parallel;
        r.speedup = c.speedup;
        EXPECT_EQ(damage_of(r), c.damage);
        // A failure carries no values.
        r.kind = record_kind::parallel_failure;
        EXPECT_EQ(damage_of(r), "");
    }
}

TEST(gather_samples, sorts_each_size_into_samples_failures_and_damage_keeping_identity) {
    // Run 1: 10000, 15000 (damaged), a failure, 50625. Run 2: 10000, 15000.
    std::vector<log_record> records = records_of("10000 15000 s 50625  10000 15000");
    // records[1] is run 1's 15000, now damaged. records[5] is run 2's 15000, given 1.5 so that it
    // can be told apart.
    records[1].speedup = inf;
    records[5].speedup = 1.5;
    const log_samples samples = samples_of(records);
    ASSERT_EQ(samples.sizes.size(), series_sizes().size());
    EXPECT_EQ(samples.run_count, 2u);

    const size_samples& second = samples.sizes[1];
    EXPECT_EQ(second.size, 15000);
    ASSERT_EQ(second.passing.size(), 1u);
    EXPECT_EQ(second.passing[0].run, 1u);
    EXPECT_EQ(second.passing[0].position, 1u);
    EXPECT_EQ(second.passing[0].line, 6);
    EXPECT_DOUBLE_EQ(second.passing[0].speedup, 1.5);
    ASSERT_EQ(second.damaged.size(), 1u);
    EXPECT_EQ(second.damaged[0].run, 0u);
    EXPECT_EQ(second.damaged[0].line, 2);

    // The damaged entry still holds its place: the failure after it is at 22500.
    ASSERT_EQ(samples.sizes[2].failures.size(), 1u);
    // The failure lands at 22500 only because the damaged entry still takes its position. 50625 is
    // then sizes[4], and 33750 holds nothing.
    EXPECT_EQ(samples.sizes[2].failures[0].line, 3);
    EXPECT_TRUE(samples.sizes[2].passing.empty());
    ASSERT_EQ(samples.sizes[4].passing.size(), 1u);
    EXPECT_EQ(samples.sizes[4].passing[0].run, 0u);

    EXPECT_EQ(samples.sizes[0].passing.size(), 2u);
    EXPECT_TRUE(samples.sizes[3].passing.empty() && samples.sizes[3].failures.empty());
}

TEST(entries_by_run, lists_what_each_run_keeps_in_log_order) {
    // Run 1: 10000, a failure, 22500; run 2: damaged at 10000 only; run 3: 10000, 15000.
    std::vector<log_record> records = records_of("10000 p 22500  10000  10000 15000");
    // Gives the failure a location, and damages run 2's only record.
    records[1].location = 17;
    records[3].sequential_seconds = -1;
    const log_samples samples = samples_of(records);
    const std::vector<std::vector<log_entry>> runs = entries_by_run(samples);
    ASSERT_EQ(runs.size(), 3u);
    std::vector<std::vector<long long>> lines;
    for (const std::vector<log_entry>& run : runs) {
        lines.emplace_back();
        for (const log_entry& e : run) lines.back().push_back(e.line);
    }
    // Run 2 still has a list, but it is empty: its only record is damaged and so is kept by no
    // run.
    EXPECT_EQ(lines, (std::vector<std::vector<long long>>{{1, 2, 3}, {}, {5, 6}}));
    EXPECT_EQ(runs[0][1].kind, record_kind::parallel_failure);
    EXPECT_EQ(runs[0][1].position, 1u);
    // The location is kept beside the failures, not in every entry.
    EXPECT_EQ(location_of(samples, runs[0][1]), 17);
    // A passing entry has no location of its own and gives 0.
    EXPECT_EQ(location_of(samples, runs[0][0]), 0);
}

TEST(damaged_entries, come_in_file_order_across_sizes) {
    // Run 1 is damaged at 15000, run 2 at 10000: by size, run 2 would come first.
    std::vector<log_record> records = records_of("10000 15000  10000");
    records[1].speedup = nan_value;
    records[2].speedup = inf;
    const std::vector<log_entry> damaged = damaged_entries(samples_of(records));
    ASSERT_EQ(damaged.size(), 2u);
    EXPECT_EQ(damaged[0].line, 2);
    EXPECT_EQ(damaged[1].line, 3);
}

}  // namespace

// Runs that stop after their first size put every record there; the reserve
// must hold them all, also when the numbers are as short as the reader takes.
TEST(reserve_for_log_bytes, leaves_room_for_every_record_at_any_size) {
    const std::vector<int> sizes = series_sizes();
    for (const char* number : {"0.000000", "0"}) {
        std::string text;
        const std::string n(number);
        // Fifty records all at the first size, first with six-decimal numbers and then with "0".
        // With "0", each record takes the fewest bytes, so the reserve for the text's byte count
        // must still hold all 50.
        for (int run = 0; run < 50; ++run) {
            text += "\nSize = " + std::to_string(sizes[0]) + " \nSequential time = " + n +
                    " \nParallel time = " + n + " \nSpeedup of parallelism is " + n;
        }
        log_samples samples = empty_samples(sizes);
        reserve_for_log_bytes(samples, text.size());
        EXPECT_GE(samples.sizes[0].passing.capacity(), 50u) << number;
    }
}
