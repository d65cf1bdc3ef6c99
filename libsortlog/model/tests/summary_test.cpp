/*
 * Tests summarise's per-size and per-run figures over samples built by records_of and two_runs,
 * along with noisy's rule. At each size it checks the quartiles, the variation and the spread,
 * then the suspect counts under an ideal, with suspects kept and with them set aside. It also
 * checks the median, minimum and maximum over passing entries. A failure counts as a run but adds
 * no time, and damaged entries count in no size and no run.
 */
#include "libsortlog/model/summary.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "common/series.h"
#include "tests/sortlog/records.h"

namespace {

TEST(summarise, gives_each_size_its_spread_interval_and_suspects) {
    // Speedups 2 and 4 at 10000, 3 at 15000, 1.5 at 22500.
    const log_summary s = summarise(two_runs());
    // With speedups 2 and 4, the quartiles fall a quarter of the way in from each end: 2.5 and
    // 3.5. The variation is the sample deviation √2 over the mean 3, and the spread is the
    // interquartile range 1 over the median 3, which gives 1/3.
    EXPECT_DOUBLE_EQ(s.sizes[0].lower_quartile_speedup, 2.5);
    EXPECT_DOUBLE_EQ(s.sizes[0].upper_quartile_speedup, 3.5);
    EXPECT_DOUBLE_EQ(s.sizes[0].speedup_variation, std::sqrt(2.0) / 3);
    EXPECT_DOUBLE_EQ(s.sizes[0].speedup_spread, 1.0 / 3);
    EXPECT_FALSE(s.sizes[0].median_interval);  // 2 runs
    // 15000 has one speedup, 3, and no variation.
    EXPECT_TRUE(std::isnan(s.sizes[1].speedup_variation));
    EXPECT_EQ(s.sizes[0].suspects, 0);

    // Above an ideal of 2: the 4 at 10000 and the 3 at 15000. Two steady
    // runs at 33750 and 50625 keep the log's noise at the least, and the
    // bound at 2.05.
    const std::vector<int> suspects{1, 1, 0, 0, 0};
    // The speedups are time ratios: 0.2/0.1 = 2, 0.4/0.1 = 4, 0.3/0.1 = 3 and 0.3/0.2 = 1.5. Of
    // the eight distances from each size's median, six are 0, at 22500, 33750 and 50625, so the
    // median distance is 0. The noise then rises to the least, 0.01, and the bound is 2 × exp(2.5
    // × 0.01) ≈ 2.05, which puts 4 and 3 above it and 2 below.
    std::vector<log_record> records{passed_record(10000, 0.2, 0.1),
                                    {},
                                    passed_record(22500, 0.3, 0.2),
                                    passed_record(33750, 0.3, 0.2),
                                    passed_record(50625, 0.3, 0.2),
                                    passed_record(10000, 0.4, 0.1),
                                    passed_record(15000, 0.3, 0.1),
                                    passed_record(22500, 0.3, 0.2),
                                    passed_record(33750, 0.3, 0.2),
                                    passed_record(50625, 0.3, 0.2)};
    records[1].kind = record_kind::serial_failure;
    // {2, false} judges against an ideal of 2 and keeps the suspects, while {2, true} sets them
    // aside.
    const log_summary with_ideal = summarise(samples_of(records, {2, false}));
    for (std::size_t i = 0; i < suspects.size(); ++i) {
        EXPECT_EQ(with_ideal.sizes[i].suspects, suspects[i]) << "size " << with_ideal.sizes[i].size;
    }
    EXPECT_EQ(with_ideal.suspects.size(), 2u);
    EXPECT_EQ(with_ideal.suspects_share.suspects, 2u);
    // Nine passing entries: ten records less the serial failure.
    EXPECT_EQ(with_ideal.suspects_share.entries, 9u);
    // Set aside, they still count as suspects, but no longer as runs.
    const log_summary excluded = summarise(samples_of(records, {2, true}));
    // With the 4 set aside, 10000 keeps one run and a median of 2, and the share still counts all
    // nine entries.
    EXPECT_EQ(excluded.sizes[0].suspects, 1);
    EXPECT_EQ(excluded.sizes[0].runs, 1);
    EXPECT_DOUBLE_EQ(excluded.sizes[0].median_speedup, 2);
    EXPECT_EQ(excluded.suspects_share.entries, 9u);
}

TEST(noisy, takes_a_large_spread_or_any_suspect_entry) {
    size_summary s;
    s.speedup_spread = nan_value;
    // A NaN spread is not noise, and neither is a spread exactly at noisy_variation: only one
    // above it counts. A single suspect entry makes a size noisy even at zero spread.
    EXPECT_FALSE(noisy(s));
    s.speedup_spread = noisy_variation;
    EXPECT_FALSE(noisy(s));
    s.speedup_variation = 0.7;  // one wild run: not noise by itself
    EXPECT_FALSE(noisy(s));
    s.speedup_spread = noisy_variation * 1.01;
    EXPECT_TRUE(noisy(s));
    s.speedup_spread = 0;
    s.suspects = 1;
    EXPECT_TRUE(noisy(s));
}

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
    // 33750 has no run, so its times and speedups are NaN rather than 0.
    EXPECT_TRUE(std::isnan(s.sizes[3].median_sequential_seconds));
    EXPECT_TRUE(std::isnan(s.sizes[3].min_speedup));
    EXPECT_TRUE(std::isnan(s.sizes[3].max_speedup));
}

TEST(summarise, describes_each_run_by_its_largest_passing_size) {
    // Run 1 holds 10000, then 15000 with a speedup of 1.25, then a serial failure. A second run
    // holds nothing but a parallel failure.
    std::vector<log_record> records = records_of("10000 15000 s");
    records[1].speedup = 1.25;
    std::vector<log_run> runs = place_in_runs(records, series_sizes()).runs;
    const std::vector<log_run> failed_only = place_in_runs(records_of("p"), series_sizes()).runs;
    runs.push_back(failed_only[0]);

    const log_summary s = summarise(gather_samples(runs, series_sizes()));
    ASSERT_EQ(s.runs.size(), 2u);
    // The entries include the failure, while the largest size and its speedup come only from
    // passing entries. A run with none gives 0.
    EXPECT_EQ(s.runs[0].entries, 3u);
    EXPECT_EQ(s.runs[0].failures, 1u);
    EXPECT_EQ(s.runs[0].largest_size, 15000);
    EXPECT_DOUBLE_EQ(s.runs[0].speedup_at_largest, 1.25);
    EXPECT_EQ(s.runs[1].failures, 1u);
    EXPECT_EQ(s.runs[1].largest_size, 0);
}

TEST(summarise, counts_no_damaged_entry_in_a_size_or_a_run) {
    // Run 1 is damaged at 15000, its largest size; run 2 at 10000; run 3 only at 10000.
    std::vector<log_record> records = records_of("10000 15000  10000 15000  10000");
    records[1].speedup = inf;
    records[2].parallel_seconds = nan_value;
    records[4].speedup = 5;
    records[4].sequential_seconds = -1;
    // {1, false} judges against an ideal of 1, so both passing speedups of 2 are suspect. The
    // damaged 5 gives no maximum, no time and no run, and run 3 is left with no entry and a
    // largest size of 0.
    const log_summary s = summarise(samples_of(records, {1, false}));
    EXPECT_EQ(s.sizes[0].runs, 1);
    EXPECT_EQ(s.sizes[1].runs, 1);
    EXPECT_DOUBLE_EQ(s.sizes[0].max_speedup, 2);
    EXPECT_DOUBLE_EQ(s.sizes[0].median_parallel_seconds, 0.25);
    EXPECT_EQ(s.sizes[0].suspects, 1);  // the one measurement, above an ideal of 1
    EXPECT_EQ(s.sizes[1].suspects, 1);
    ASSERT_EQ(s.runs.size(), 3u);
    EXPECT_EQ(s.runs[0].entries, 1u);
    EXPECT_EQ(s.runs[0].largest_size, 10000);
    EXPECT_EQ(s.runs[1].entries, 1u);
    EXPECT_EQ(s.runs[2].entries, 0u);
    EXPECT_EQ(s.runs[2].largest_size, 0);
}

}  // namespace
