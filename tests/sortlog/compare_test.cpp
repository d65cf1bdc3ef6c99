/*
 * Tests the comparison of two logs. compare_speedups turns each log's samples and summary into one
 * size_comparison per series size; total_comparison counts the verdicts and averages the change;
 * write_comparison_csv writes the rows. The first tests call these functions on records built in
 * memory. The compare_logs fixture then runs sortlog with --compare on log files in a scratch
 * directory and reads the CSV or the text table back from out_.
 */
#include "logview/compare.h"

#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bench/series.h"
#include "logview/compare_report.h"
#include "tests/log_text.h"
#include "tests/sortlog/records.h"
#include "tests/sortlog/scratch_directory.h"

namespace {

// Runs of one entry each at size 10000, one per speedup.
log_samples runs_with_speedups(const std::vector<double>& speedups) {
    std::vector<log_record> records;
    records.reserve(speedups.size());
    for (const double s : speedups) records.push_back(passed_record(10000, s, 1.0));
    return samples_of(records);
}

std::vector<size_comparison> compare(const log_samples& baseline, const log_samples& log) {
    return compare_speedups({baseline, summarise(baseline)}, {log, summarise(log)});
}

// For example speedups_from(2.0, 4) gives 2.00, 2.01, 2.02 and 2.03, so a list that starts a whole
// unit away lies entirely above or below it.
std::vector<double> speedups_from(double start, int count) {
    std::vector<double> speedups;
    for (int i = 0; i < count; ++i) speedups.push_back(start + 0.01 * i);
    return speedups;
}

TEST(compare_speedups, gives_a_verdict_only_where_the_runs_allow_one) {
    struct verdict_case {
        const char* name;
        std::vector<double> baseline;
        std::vector<double> log;
        verdict expected;
    };
    // The run counts alone decide whether a verdict is possible. With m and n runs, the most
    // extreme order has a two-sided p of 2 / C(m + n, m), which is below 0.05 only when C(m + n,
    // m) > 40. So 4 against 4 gives 70, 3 against 3 only 20, 3 against 5 gives 56, 2 against 7
    // gives 36 and 2 against 8 gives 45. The interleaved lists alternate in rank, so they show no
    // shift.
    const std::vector<verdict_case> cases{
        {"4 against 4, all higher", speedups_from(1.0, 4), speedups_from(2.0, 4), verdict::higher},
        {"4 against 4, all lower", speedups_from(2.0, 4), speedups_from(1.0, 4), verdict::lower},
        {"3 against 3 cannot tell", speedups_from(1.0, 3), speedups_from(2.0, 3),
         verdict::too_few_runs},
        {"3 against 5 can", speedups_from(2.0, 3), speedups_from(1.0, 5), verdict::lower},
        {"2 against 7 cannot", speedups_from(1.0, 2), speedups_from(2.0, 7), verdict::too_few_runs},
        {"2 against 8 can", speedups_from(1.0, 2), speedups_from(2.0, 8), verdict::higher},
        {"interleaved", {1.0, 1.2, 1.4, 1.6, 1.8}, {1.1, 1.3, 1.5, 1.7, 1.9}, verdict::unchanged},
        {"no baseline runs", {}, speedups_from(1.0, 10), verdict::too_few_runs},
    };
    for (const verdict_case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<size_comparison> comparisons =
            compare(runs_with_speedups(c.baseline), runs_with_speedups(c.log));
        // Every series size gets an entry even without runs; here only index 0, size 10000, has
        // any.
        ASSERT_EQ(comparisons.size(), series_sizes().size());
        const size_comparison& at = comparisons[0];
        EXPECT_EQ(at.outcome, c.expected) << verdict_name(at.outcome);
        EXPECT_EQ(at.baseline_runs, static_cast<int>(c.baseline.size()));
        EXPECT_EQ(at.runs, static_cast<int>(c.log.size()));
        // A p-value is computed whenever both sides have runs, even when the verdict is
        // too_few_runs; only an empty side leaves it NaN.
        EXPECT_EQ(std::isnan(at.p_value), c.baseline.empty() || c.log.empty());
        // Sizes without runs in either log cannot be judged.
        EXPECT_EQ(comparisons[1].outcome, verdict::too_few_runs);
        EXPECT_TRUE(std::isnan(comparisons[1].p_value));
    }
    EXPECT_EQ(fewest_runs_for_a_verdict(),
              "4 in each log, 3 against 5, 2 against 8, or 1 against 40");
}

TEST(compare_speedups, counts_failures_apart_from_the_tested_runs) {
    std::vector<log_record> records = records_of("10000 s 10000 10000");
    records.insert(records.begin() + 1, records_of("p")[0]);
    // run 1: 10000, then two failures (15000, 22500); runs 2, 3: 10000.
    const log_samples runs = samples_of(records);
    // Failures are counted at their own size in failures or baseline_failures, never in runs, so
    // 15000 has no tested runs but one failure. Both sides are the same log, so each count shows
    // on both sides.
    const std::vector<size_comparison> c = compare(runs, runs);
    EXPECT_EQ(c[0].baseline_runs, 3);
    EXPECT_EQ(c[0].baseline_failures, 0);
    EXPECT_EQ(c[1].runs, 0);
    EXPECT_EQ(c[1].failures, 1);
    EXPECT_EQ(c[2].baseline_failures, 1);
    // Passed entries from records_of have speedup 2, as the 0.5 and 0.25 times in the CSV test
    // show, so the median is 2 and the change against itself is 0.
    EXPECT_DOUBLE_EQ(c[0].median_speedup, 2.0);
    EXPECT_DOUBLE_EQ(c[0].change, 0.0);
}

TEST(total_comparison, counts_verdicts_and_takes_the_geometric_mean_of_the_change) {
    std::vector<size_comparison> comparisons(4);
    // The fields go in this order: size, baseline runs, baseline failures, baseline median
    // speedup, runs, failures, median speedup, change, p-value and verdict.
    comparisons[0] = {10000, 5, 0, 2.0, 5, 0, 4.0, 1.0, 0.01, verdict::higher};
    comparisons[1] = {15000, 5, 0, 2.0, 5, 0, 1.0, -0.5, 0.01, verdict::lower};
    comparisons[2] = {22500, 5, 0, 1.0, 5, 0, 1.0, 0.0, 0.5, verdict::unchanged};
    // A default size_comparison counts as too_few_runs.
    comparisons[3].size = 33750;  // no runs: left out of the mean
    const comparison_totals t = total_comparison(comparisons);
    EXPECT_EQ(t.higher, 1);
    EXPECT_EQ(t.lower, 1);
    EXPECT_EQ(t.unchanged, 1);
    EXPECT_EQ(t.too_few_runs, 1);
    EXPECT_EQ(t.sizes_in_mean, 3);
    // The ratios of the median speedups are 4 / 2, 1 / 2 and 1 / 1. Their product is 1, so the
    // cube root minus 1 is 0.
    EXPECT_NEAR(t.geometric_mean_change, 0.0, 1e-12);  // x2, x0.5, x1

    // Only median_speedup changes here, not the change field, yet the mean moves to cbrt(2 × 1.21)
    // - 1. The mean is therefore taken from the ratio of the medians.
    comparisons[1].median_speedup = 2.0 * 1.21;
    EXPECT_NEAR(total_comparison(comparisons).geometric_mean_change, std::cbrt(2 * 1.21) - 1,
                1e-12);
    EXPECT_TRUE(std::isnan(total_comparison({comparisons[3]}).geometric_mean_change));
}

TEST(write_comparison_csv, writes_one_row_per_size_under_the_fixed_header) {
    std::vector<size_comparison> comparisons(2);
    // Speedups and change are printed with six decimals and the p-value in short form;
    // baseline_failures is not a column. In the second row, NaN values print as empty fields, the
    // default run counts as 0 and the default verdict as too_few_runs.
    comparisons[0] = {10000, 10, 1, 1.8, 12, 0, 1.5, 1.5 / 1.8 - 1, 1.0825e-05, verdict::lower};
    comparisons[1].size = 15000;
    comparisons[1].baseline_median_speedup = std::nan("");
    comparisons[1].median_speedup = std::nan("");
    comparisons[1].change = std::nan("");
    comparisons[1].p_value = std::nan("");
    std::ostringstream out;
    write_comparison_csv(out, comparisons);
    EXPECT_EQ(out.str(),
              "size,baseline_runs,baseline_median_speedup,runs,median_speedup,change,p_value,"
              "verdict\n"
              "10000,10,1.800000,12,1.500000,-0.166667,1.0825e-05,lower\n"
              "15000,0,,0,,,,too_few_runs\n");
}

// Ten runs of the whole series with a spread like a real machine's.
struct ten_runs {
    std::string log;
    std::string log_parallel_slower;  // every parallel time x 1.3
};

// Seed 7 makes both logs come out the same every time the test runs. At size n the serial time is
// n × 8.5e-8 s within ±10%, and the speedup is min(1.95, 0.6 + n / 4e5) within ±15%; at n = 10000
// that gives 0.625. The second log reuses the very same draws, so each of its speedups is the
// first log's divided by 1.3.
ten_runs make_ten_runs() {
    ten_runs logs;
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int run = 0; run < 10; ++run) {
        for (const int n : series_sizes()) {
            const double sequential = n * 8.5e-8 * (0.9 + 0.2 * unit(random));
            const double speedup = std::min(1.95, 0.6 + n / 4e5) * (0.85 + 0.3 * unit(random));
            const double parallel = sequential / speedup;
            logs.log += passing_record(n, sequential, parallel, sequential / parallel);
            logs.log_parallel_slower +=
                passing_record(n, sequential, parallel * 1.3, sequential / (parallel * 1.3));
        }
    }
    return logs;
}

struct csv_row {
    std::string size;
    double p_value = 0;
    std::string verdict;
};

// std::getline drops a final empty field, and std::stod throws on an empty p-value. This reader
// therefore suits only output where every size has runs, as in the tests below.
std::vector<csv_row> rows_of(const std::string& csv) {
    std::vector<csv_row> rows;
    std::istringstream lines(csv);
    std::string line;
    std::getline(lines, line);  // the header
    while (std::getline(lines, line)) {
        std::vector<std::string> fields;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, ',');) fields.push_back(cell);
        if (fields.size() != 8) ADD_FAILURE() << line;
        if (fields.size() != 8) continue;
        rows.push_back({fields[0], std::stod(fields[6]), fields[7]});
    }
    return rows;
}

using compare_logs = sortlog_in_scratch_directory;

TEST_F(compare_logs, a_log_against_itself_is_unchanged_everywhere) {
    write("log.txt", make_ten_runs().log);
    ASSERT_EQ(run({"--compare", "log.txt", "--csv", "log.txt"}), sortlog_done) << err_.str();
    const std::vector<csv_row> rows = rows_of(out_.str());
    ASSERT_EQ(rows.size(), series_sizes().size());
    for (const csv_row& row : rows) {
        EXPECT_EQ(row.verdict, "unchanged") << row.size;
        // Identical samples give p = 1 and no shift at any size.
        EXPECT_DOUBLE_EQ(row.p_value, 1.0) << row.size;
    }

    ASSERT_EQ(run({"--compare=log.txt", "log.txt"}), sortlog_done);
    EXPECT_NE(out_.str().find("\n18 sizes: 0 higher, 0 lower, 18 unchanged, 0 too_few_runs; "
                              "geometric mean of the change in median speedup: 0.0%\n"),
              std::string::npos)
        << out_.str();
}

TEST_F(compare_logs, a_parallel_sort_thirty_percent_slower_is_lower_everywhere) {
    const ten_runs logs = make_ten_runs();
    write("before.txt", logs.log);
    write("after.txt", logs.log_parallel_slower);
    ASSERT_EQ(run({"--compare", "before.txt", "--csv", "after.txt"}), sortlog_done) << err_.str();
    const std::vector<csv_row> rows = rows_of(out_.str());
    ASSERT_EQ(rows.size(), series_sizes().size());
    for (const csv_row& row : rows) {
        EXPECT_EQ(row.verdict, "lower") << row.size;
        EXPECT_LT(row.p_value, 0.05) << row.size;
    }

    // The other way round it is higher; the change of the medians is 1/1.3 - 1.
    ASSERT_EQ(run({"--compare", "after.txt", "before.txt"}), sortlog_done);
    // Comparing after.txt against before.txt, every speedup is 1.3 times higher, so the change is
    // 1.3 - 1 = +30.0%.
    EXPECT_NE(out_.str().find("18 sizes: 18 higher, 0 lower, 0 unchanged, 0 too_few_runs; "
                              "geometric mean of the change in median speedup: +30.0%\n"),
              std::string::npos)
        << out_.str();
    ASSERT_EQ(run({"--compare", "before.txt", "after.txt"}), sortlog_done);
    // In this direction the change is 1 / 1.3 - 1 = -0.2308, printed as -23.1%.
    EXPECT_NE(out_.str().find("18 sizes: 0 higher, 18 lower, 0 unchanged, 0 too_few_runs; "
                              "geometric mean of the change in median speedup: -23.1%\n"),
              std::string::npos)
        << out_.str();
    EXPECT_NE(out_.str().find("  10000    10       0    "), std::string::npos) << out_.str();
}

TEST_F(compare_logs, the_table_names_both_logs_and_explains_too_few_runs) {
    // One run in each log makes 1 against 1, too few for any verdict, yet the change 2.5 / 2.0 - 1
    // = +25.0% and the p-value 1.0000 are still printed. At 15000 the second log has only its
    // failure, so that row shows 0 runs, 1 failure and dashes for every missing value.
    write("one.txt", passing_record(10000, 0.5, 0.25, 2.0));
    write("two.txt",
          passing_record(10000, 0.5, 0.2, 2.5) + failure_record(tessik_failure_forms.serial, 3));
    ASSERT_EQ(run({"--compare", "one.txt", "--threads", "4", "two.txt"}), sortlog_done);
    const std::string text = out_.str();
    for (const char* expected :
         {"Speedup in 'two.txt' against the baseline 'one.txt'", "ideal speedup 4 (--threads)",
          "   10000     1       0    2.00       1       0    2.50   +25.0%    1.0000  "
          "too_few_runs\n",
          "   15000     0       0       -       0       1       -        -         -  "
          "too_few_runs\n",
          "0 unchanged, 18 too_few_runs; geometric mean of the change in median speedup: +25.0% "
          "(over the 1 sizes with runs in both logs)\n",
          "too_few_runs: a verdict needs this many passing runs at the size: 4 in each log, 3 "
          "against 5, 2 against 8, or 1 against 40\n"}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    }
}

}  // namespace
