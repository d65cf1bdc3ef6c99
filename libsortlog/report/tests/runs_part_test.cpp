/*
 * Tests how a log's runs are written as text: every run, or, for a log longer than
 * runs_listed_in_full, an overview of the extremes at the largest size, the first runs with
 * failures and the first suspect entries. Samples come from records through samples_of, or through
 * place_in_runs and gather_samples. They are summarised, passed to runs_part or overview_of_runs
 * and written with write_text. Overlaps set on log_samples change the heading and which runs can
 * be named.
 */
#include "libsortlog/report/views.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/series.h"
#include "libsortlog/model/summary.h"
#include "libsortlog/text/text_writer.h"
#include "tests/sortlog/records.h"

namespace {

// The runs' part of a log's view as text, after the blank line that sets
// it apart from the table.
std::string runs_text(const log_samples& samples, bool every) {
    std::ostringstream out;
    out << '\n';
    write_text(out, {{runs_part(summarise(samples), every)}});
    return out.str();
}

std::string every_run(const log_samples& samples) { return runs_text(samples, true); }
std::string overview(const log_samples& samples) { return runs_text(samples, false); }

// Counts newline characters, so the leading newline runs_text writes counts as a line, and a last
// line without one does not.
std::size_t lines_of(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// count runs of three sizes; run i (from 1) has speedup 1 + i / 100 at
// 22500, and every failure_every-th run fails at 15000.
log_samples many_runs(int count, int failure_every) {
    std::vector<log_record> records;
    // Starting at 1 means the first failure falls on run failure_every. With 10000 runs and 7,
    // runs 7, 14, … fail: 1428 of them.
    for (int i = 1; i <= count; ++i) {
        records.push_back(passed_record(10000, 0.5, 0.25));
        log_record second = passed_record(15000, 0.5, 0.25);
        if (i % failure_every == 0) second.kind = record_kind::parallel_failure;
        records.push_back(second);
        // Parallel time 1 makes the speedup equal the sequential time 1 + i / 100: run 1 gives
        // 1.01 and run 10000 gives 101.00. The lowest runs are the first and the highest the last,
        // and the serial times rise run by run.
        records.push_back(passed_record(22500, 1 + i / 100.0, 1));
    }
    return samples_of(records);
}

TEST(every_run_listing, lists_only_the_runs_before_they_overlapped) {
    log_samples samples = two_runs();
    samples.overlaps = {{4, 1, 1}};  // run 2 on could not be told apart
    EXPECT_EQ(every_run(samples),
              "\n1 run\n"
              "runs overlapped from line 4 on: the runs before it alone are told apart, the\n"
              "  later entries count per size only\n"
              "run 1: 3 entries, 1 failure, speedup 1.50 at size 22500\n");
    // The fastest runs are the last: none of the 20 after the overlap is named.
    log_samples many = many_runs(40, 7);
    many.overlaps = {{61, 20, 20}};
    const std::string text = overview(many);
    EXPECT_EQ(text.substr(0, text.find("lowest")),
              "\n20 runs (sortlog --runs lists every one)\n"
              "runs overlapped from line 61 on: the runs before it alone are told apart, the\n"
              "  later entries count per size only\n");
    // Run 20 is the fastest run told apart, so it is among the highest; run 40 comes after the
    // overlap and is never named.
    EXPECT_NE(text.find("run 20:"), std::string::npos) << text;
    EXPECT_EQ(text.find("run 40:"), std::string::npos) << text;
}

// Runs told apart again after the lines set apart are numbered on from the
// runs before them; a suspect entry set apart belongs to no run listed.
TEST(every_run_listing, numbers_the_runs_around_the_lines_set_apart) {
    std::string full;
    std::string overlapped;
    for (const int size : series_sizes()) {
        full += std::to_string(size) + ' ';
        overlapped += std::to_string(size) + ' ' + std::to_string(size) + ' ';
    }
    log_samples samples = samples_of(records_of(full + overlapped + full));
    // At the first size: run 1, two entries set apart, run 2.
    std::vector<log_entry>& first_size = samples.sizes[0].passing;
    ASSERT_EQ(first_size.size(), 4U);
    first_size[1].suspect.above_ideal = true;
    first_size[3].suspect.above_ideal = true;
    EXPECT_EQ(every_run(samples),
              "\n2 runs\n"
              "lines 19 to 54 set apart: runs overlapped there; the runs before and after them\n"
              "  are told apart, their entries count per size only\n"
              "run 1: 18 entries, 0 failures, speedup 2.00 at size 9852435\n"
              "run 2: 18 entries, 0 failures, speedup 2.00 at size 9852435\n"
              "2 suspect entries:\n"
              "line 19, size 10000: speedup 2.00 above the ideal 0\n"
              "run 2, size 10000: speedup 2.00 above the ideal 0\n");
}

TEST(every_run_listing, counts_the_runs_then_lists_each) {
    const std::string text = every_run(two_runs());
    EXPECT_EQ(text,
              "\n2 runs\n"
              "run 1: 3 entries, 1 failure, speedup 1.50 at size 22500\n"
              "run 2: 2 entries, 0 failures, speedup 3.00 at size 15000\n");
    // The leading newline, the count heading, then run 1 straight after it.
    EXPECT_EQ(every_run(many_runs(30, 7)).find("\n30 runs\nrun 1: 3 entries"), 0u);
    // One leading newline, one heading and one line per run: 32.
    EXPECT_EQ(lines_of(every_run(many_runs(30, 7))), 1 + 1 + 30u);
}

TEST(every_run_listing, says_when_a_run_passed_nothing) {
    // A single run whose two entries both fail has no speedup to show.
    EXPECT_NE(every_run(samples_of(records_of("s p")))
                  .find("run 1: 2 entries, 2 failures, no passing trial\n"),
              std::string::npos);
}

TEST(runs_overview_listing, lists_a_short_log_run_by_run) {
    // Up to runs_listed_in_full runs, the overview must equal the full listing.
    for (const int count : {1, 2, static_cast<int>(runs_listed_in_full)}) {
        const log_samples runs = many_runs(count, 3);
        EXPECT_EQ(overview(runs), every_run(runs)) << count << " runs";
    }
}

TEST(runs_overview_listing, fits_a_long_log_in_a_screen) {
    // 10000 runs: three at each end, the first five of the 1428 failing runs and the first five
    // suspect entries.
    const std::string text = overview(many_runs(10000, 7));
    EXPECT_EQ(text,
              "\n10000 runs (sortlog --runs lists every one)\n"
              "lowest speedup at size 22500, of the 10000 runs that passed it:\n"
              "run 1: 3 entries, 0 failures, speedup 1.01 at size 22500\n"
              "run 2: 3 entries, 0 failures, speedup 1.02 at size 22500\n"
              "run 3: 3 entries, 0 failures, speedup 1.03 at size 22500\n"
              "highest speedup at size 22500:\n"
              "run 10000: 3 entries, 0 failures, speedup 101.00 at size 22500\n"
              "run 9999: 3 entries, 0 failures, speedup 100.99 at size 22500\n"
              "run 9998: 3 entries, 0 failures, speedup 100.98 at size 22500\n"
              "1428 runs have failures, the first 5:\n"
              "run 7: 3 entries, 1 failure, speedup 1.07 at size 22500\n"
              "run 14: 3 entries, 1 failure, speedup 1.14 at size 22500\n"
              "run 21: 3 entries, 1 failure, speedup 1.21 at size 22500\n"
              "run 28: 3 entries, 1 failure, speedup 1.28 at size 22500\n"
              "run 35: 3 entries, 1 failure, speedup 1.35 at size 22500\n"
              // The serial times at 22500 rise run by run: the last quarter is
              // over 1.5 times the others' median, with as many decimals as
              // show it.
              "2450 suspect entries, the first 5:\n"
              "run 7551, size 22500: sequential time 1.5002 \u00D7 the others' median\n"
              "run 7552, size 22500: sequential time 1.5004 \u00D7 the others' median\n"
              "run 7553, size 22500: sequential time 1.501 \u00D7 the others' median\n"
              "run 7554, size 22500: sequential time 1.501 \u00D7 the others' median\n"
              "run 7555, size 22500: sequential time 1.501 \u00D7 the others' median\n");
}

TEST(every_run_listing, names_every_suspect_entry_after_the_runs) {
    // Five runs of size 10000: run 4's serial sort took twice as long as
    // the others', run 1 is above an ideal of 2.
    std::vector<log_record> records{passed_record(10000, 0.5, 0.2)};
    for (const double sequential : {0.5, 0.5, 1.0, 0.5}) {
        records.push_back(passed_record(10000, sequential, 0.3));
    }
    const std::string text = every_run(samples_of(records, {2, false}));
    EXPECT_NE(text.find("\nrun 5: 1 entry, 0 failures, speedup 1.67 at size 10000\n"
                        "2 suspect entries:\n"
                        "run 1, size 10000: speedup 2.50 above the ideal 2\n"
                        "run 4, size 10000: sequential time 2.00 \u00D7 the others' median; "
                        "speedup 3.33 above the ideal 2\n"),
              std::string::npos)
        << text;
}

TEST(runs_overview_listing, says_when_no_run_failed) {
    // 11 runs is over runs_listed_in_full, so the overview applies. No run reaches 1000, so none
    // fails. Runs 1 to 3 and 11 to 9 are named, but run 5 is not.
    const std::string text = overview(many_runs(11, 1000));
    EXPECT_NE(text.find("\nrun 2: "), std::string::npos);  // the lowest but one
    EXPECT_NE(text.find("\nno run has a failure\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("\nrun 5: "), std::string::npos) << text;
}

TEST(overview_of_runs, names_the_extremes_at_the_largest_size_and_the_first_failures) {
    // Speedups at 15000 by run: 1.4, 1.1, (stops at 10000), 1.9, 1.1, 1.6, (fails at 15000).
    std::vector<log_record> records;
    // Parallel time 1 makes the speedup at 15000 equal the sequential time given.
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
    // Runs by index: 0 at 1.4, 1 failed, 2 at 1.1, 3 with 10000 only, 4 at 1.9, 5 at 1.1, 6 at
    // 1.6, and 7 failing after 10000. That makes 8 runs, 5 of which passed 15000.
    runs.insert(runs.begin() + 1, failed_once[0]);  // run 2: one failure, nothing passed
    const log_summary summary = summarise(gather_samples(runs, series_sizes()));
    ASSERT_EQ(summary.runs.size(), 8u);

    const runs_overview o = overview_of_runs(summary, 2, 1);
    EXPECT_EQ(o.largest_size, 15000);
    EXPECT_EQ(o.passed_at_largest, 5u);
    EXPECT_EQ(o.lowest, (std::vector<std::size_t>{2, 5}));  // ties in log order
    EXPECT_EQ(o.highest, (std::vector<std::size_t>{4, 6}));
    EXPECT_EQ(o.with_failures, (std::vector<std::size_t>{1}));
    // Runs 1 and 7 both have failures; with failures set to 1, only run 1 is named.
    EXPECT_EQ(o.failed_runs, 2u);

    // Few runs are split between the two ends, never named twice.
    const runs_overview wide = overview_of_runs(summary, 3, 5);
    // Only 5 runs passed the largest size, so the lowest three take runs 2, 5 and 0, and the
    // highest get the two runs left, 4 and 6.
    EXPECT_EQ(wide.lowest, (std::vector<std::size_t>{2, 5, 0}));
    EXPECT_EQ(wide.highest, (std::vector<std::size_t>{4, 6}));
    EXPECT_EQ(wide.with_failures, (std::vector<std::size_t>{1, 7}));

    // An empty log has no largest size, so largest_size stays 0 and every list is empty.
    const runs_overview none = overview_of_runs(summarise(samples_of({})), 3, 5);
    EXPECT_EQ(none.largest_size, 0);
    EXPECT_TRUE(none.lowest.empty() && none.highest.empty() && none.with_failures.empty());
}

}  // namespace
