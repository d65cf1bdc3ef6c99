/*
 * Checks a trial, which sorts two identical arrays of rand draws, checks each with
 * first_out_of_order and reports to the log and, for tessik, the console. run_trial_with takes the
 * serial and parallel sorts as callables, so sort_with_fault_at can plant a fault at a chosen
 * place; run_trial uses the program's own sorts. report_capture puts log records and console text
 * into one stream, so their order can be checked. failing_console and the full device make the
 * console or the log fail. A serial fault is reported alone, velmora writes only to the log, and
 * each failed write ends the trial with its own code.
 */
#include "bench/trial.h"

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bench/tests/failing_console.h"
#include "bench/tests/report_capture.h"
#include "tests/log_text.h"
#include "tests/scoped_log_file.h"

namespace {

void sort_correctly(std::vector<point>& samples) { std::sort(samples.begin(), samples.end()); }

// Sorts, then puts a value below its predecessor at `location`, so the first
// out-of-order pair ends exactly there (when the array is long enough).
auto sort_with_fault_at(int location) {
    // The location is captured by value, so the returned sort can outlive the call.
    return [location](std::vector<point>& samples) {
        sort_correctly(samples);
        const auto at = static_cast<std::size_t>(location);
        // For location 5 in a sorted array, samples[5] becomes samples[4] - 1, so the pair at 4
        // and 5 is the first that descends and the check reports 5. An array too short for the
        // location stays sorted.
        if (at < samples.size()) samples[at].value = samples[at - 1].value - 1.0;
    };
}

TEST(first_out_of_order, finds_the_later_element_of_the_first_descending_pair) {
    struct check {
        std::vector<double> values;
        int expected;
    };
    // The result is the index of the later element of the first descending pair, or the size when
    // no pair descends: {} gives 0, {5} gives 1 and {3, 3, 3} gives 3, since equal neighbours are
    // in order. {1, 3, 2, 1} gives 2, where 3 > 2 first.
    const check checks[] = {
        {{}, 0},     {{5}, 1},          {{3, 3, 3}, 3},    {{1, 2, 2, 9}, 4},
        {{2, 1}, 1}, {{1, 3, 2, 1}, 2}, {{1, 1, 0, 5}, 2}, {{0, 1, 2, 3, 2.5}, 4},
    };
    for (const check& c : checks) {
        std::vector<point> samples;
        for (const double v : c.values) samples.push_back(point{v});
        EXPECT_EQ(first_out_of_order(samples), c.expected) << "case of " << c.values.size();
    }
}

TEST(trial, a_serial_fault_hides_the_parallel_one) {
    for (const program p : {program::velmora, program::tessik}) {
        report_capture capture;
        // The serial fault at 5 is the only one reported; the parallel fault at 7 and the times
        // never appear.
        EXPECT_EQ(run_trial_with(p, 1000, sort_with_fault_at(5), sort_with_fault_at(7)),
                  serial_sort_failed);
        const std::string text = capture.text();
        EXPECT_NE(text.find("Serial sort is not correct starting at location 5 "),
                  std::string::npos);
        EXPECT_EQ(text.find("Parallel"), std::string::npos) << text;
        EXPECT_EQ(text.find("Size"), std::string::npos) << "a failing trial reports no times";
    }
}

TEST(trial, a_parallel_fault_is_reported_with_its_location) {
    report_capture capture;
    // 999 is the last index of 1000 points, so a fault in the final pair is still found.
    EXPECT_EQ(run_trial_with(program::velmora, 1000, sort_correctly, sort_with_fault_at(999)),
              parallel_sort_failed);
    EXPECT_EQ(
        capture.text(),
        "\n \n \n \n Error: Parallel sort is not correct starting at location 999 \n \n \n \n");
}

TEST(trial, tessik_shows_a_failure_on_the_console_before_the_log_record) {
    report_capture capture;
    // tessik's console line comes first and has no newline; the log record follows, opening with
    // its own two newlines.
    EXPECT_EQ(run_trial_with(program::tessik, 100, sort_with_fault_at(42), sort_correctly),
              serial_sort_failed);
    EXPECT_EQ(capture.text(),
              "\nError: Serial sort is not correct starting at location 42"
              "\n\nError: Serial sort is not correct starting at location 42 \n");
}

TEST(trial, tessik_shows_a_pass_on_the_console_after_the_log_record) {
    report_capture capture;
    EXPECT_EQ(run_trial(program::tessik, 20000), trial_passed);
    // The log record ends without a newline, so the console block's opening newline follows it
    // directly.
    const std::regex log_then_console(
        passing_record_pattern("20000") +
        "\nSize = 20000\nSequential time = [0-9.e+-]+\nParallel time = [0-9.e+-]+"
        "\nSpeedup of parallelism is [0-9.e+-]+\n");
    const std::string text = capture.text();
    EXPECT_TRUE(std::regex_match(text, log_then_console)) << text;
}

TEST(trial, velmora_writes_nothing_to_the_console) {
    report_capture capture;
    EXPECT_EQ(run_trial_with(program::velmora, 50, sort_with_fault_at(3), sort_correctly),
              serial_sort_failed);
    EXPECT_EQ(run_trial(program::velmora, 50), trial_passed);
    // Only the two log records: a console line would sit between or after them.
    const std::regex records_only(
        "\n \n \n \n Error: Serial sort is not correct starting at location 3 \n \n \n \n" +
        passing_record_pattern("50", "[^\\n]+"));
    const std::string text = capture.text();
    EXPECT_TRUE(std::regex_match(text, records_only)) << text;
}

TEST(trial, the_record_holds_both_times_and_their_quotient) {
    report_capture capture;
    ASSERT_EQ(run_trial(program::velmora, 200000), trial_passed);
    const std::string text = capture.text();
    std::smatch fields;
    ASSERT_TRUE(std::regex_match(text, fields, std::regex(passing_record_pattern()))) << text;
    const int n = std::stoi(fields[1]);
    const double sequential = std::stod(fields[2]);
    const double parallel = std::stod(fields[3]);
    const double speedup = std::stod(fields[4]);
    EXPECT_EQ(n, 200000);
    EXPECT_GT(sequential, 0.0);
    EXPECT_GT(parallel, 0.0);
    // The printed times are rounded to microseconds; the quotient is of the exact ones.
    EXPECT_NEAR(speedup, sequential / parallel, speedup * 2e-6 / std::min(sequential, parallel));
}

TEST(trial, equal_values_are_in_order) {
    report_capture capture;
    // Sixty-four equal values contain no descending pair, so both checks pass.
    const std::vector<point> equal(64, point{7.0});
    std::vector<point> runs;
    for (const double v : {1.0, 1.0, 2.0, 2.0, 2.0, 3.0}) runs.push_back(point{v});
    EXPECT_EQ(check_and_report(program::velmora, equal, equal, 0.5, 0.25), trial_passed);
    EXPECT_EQ(check_and_report(program::tessik, runs, runs, 0.5, 0.25), trial_passed);
    EXPECT_EQ(capture.text().find("Error"), std::string::npos);
}

TEST(trial, empty_and_single_element_arrays_pass) {
    for (const int n : {0, 1}) {
        report_capture capture;
        EXPECT_EQ(run_trial(program::tessik, n), trial_passed);
        // rfind at position 0 tests for a prefix: the record must start with the size of the empty
        // or one-point array.
        EXPECT_EQ(capture.text().rfind("\nSize = " + std::to_string(n) + " \n", 0), 0U);
    }
}

TEST(trial, both_arrays_hold_the_next_stretch_of_rand_draws) {
    std::vector<std::vector<point>> serial_inputs;
    std::vector<std::vector<point>> parallel_inputs;
    const auto keep_serial = [&](std::vector<point>& s) { serial_inputs.push_back(s); };
    const auto keep_parallel = [&](std::vector<point>& s) { parallel_inputs.push_back(s); };

    report_capture capture;
    // After srand(7) a trial of 5 and one of 3 use the first eight draws in order, and the
    // parallel array repeats the serial values rather than taking draws of its own.
    std::srand(7);
    run_trial_with(program::velmora, 5, keep_serial, keep_parallel);
    run_trial_with(program::velmora, 3, keep_serial, keep_parallel);

    std::srand(7);
    std::vector<double> draws;
    for (int i = 0; i < 8; ++i) draws.push_back(static_cast<double>(std::rand()));

    ASSERT_EQ(serial_inputs.size(), 2U);
    std::vector<double> seen;
    for (const auto& input : serial_inputs) {
        for (const point& x : input) seen.push_back(x.value);
    }
    EXPECT_EQ(seen, draws);
    for (std::size_t trial = 0; trial < 2; ++trial) {
        ASSERT_EQ(parallel_inputs[trial].size(), serial_inputs[trial].size());
        for (std::size_t i = 0; i < serial_inputs[trial].size(); ++i) {
            EXPECT_EQ(parallel_inputs[trial][i].value, serial_inputs[trial][i].value);
        }
    }
}

// The arrays are filled from reserved room; the data must be what the
// arrays of n default points, overwritten one draw at a time, held.
TEST(fill_trial_arrays, gives_the_values_of_default_points_overwritten_in_order) {
    constexpr std::size_t n = 1000;
    std::srand(11);
    std::vector<point> serial(n);
    std::vector<point> parallel(n);
    for (std::size_t i = 0; i < n; ++i) {
        serial[i].value = static_cast<double>(std::rand());
        // The parallel array copies the serial point instead of drawing again.
        parallel[i] = serial[i];
    }
    // Matching this draw afterwards shows that fill_trial_arrays took exactly n draws.
    const int next_draw = std::rand();

    std::srand(11);
    std::vector<point> filled_serial;
    std::vector<point> filled_parallel;
    fill_trial_arrays(n, filled_serial, filled_parallel);
    const auto values = [](const std::vector<point>& points) {
        std::vector<double> v;
        for (const point& p : points) v.push_back(p.value);
        return v;
    };
    EXPECT_EQ(values(filled_serial), values(serial));
    EXPECT_EQ(values(filled_parallel), values(parallel));
    EXPECT_EQ(std::rand(), next_draw);
}

TEST(trial, an_unwritable_log_ends_the_trial_with_its_own_code) {
    struct outcome {
        int (*run)();
    };
    const outcome outcomes[] = {
        {[] { return run_trial(program::velmora, 100); }},
        {[] {
            return run_trial_with(program::tessik, 100, sort_with_fault_at(1), sort_correctly);
        }},
        {[] {
            return run_trial_with(program::velmora, 100, sort_correctly, sort_with_fault_at(2));
        }},
    };
    // The three runs are a pass, a serial fault and a parallel fault; in each, the log write
    // fails.
    if (!full_device_exists()) GTEST_SKIP() << no_full_device;
    for (const outcome& o : outcomes) {
        const scoped_log_file full(std::fopen(full_device, "w"));
        ASSERT_NE(log_file, nullptr);
        testing::internal::CaptureStderr();
        // Standard output is captured and dropped, so tessik's console line does not reach the
        // test's output.
        testing::internal::CaptureStdout();
        const int result = o.run();
        testing::internal::GetCapturedStdout();
        const std::string message = testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, log_unusable);
        EXPECT_NE(message.find("cannot write to 'test log.txt'"), std::string::npos);
    }
}

// The trial is finished when its console text fails: its record is logged,
// and the code tells the driver to stop. velmora has no console to fail.
TEST(trial, an_unwritable_console_ends_the_trial_after_its_record) {
    struct fault {
        const char* name;
        program which;
        int (*run)(program);
        int expected_result;
        // An empty expected_log means the passing record must be in the log.
        std::string expected_log;
    };
    const fault faults[] = {
        {"tessik, passing", program::tessik,
         [](program p) { return run_trial_with(p, 100, sort_correctly, sort_correctly); },
         console_unwritable, ""},
        {"tessik, serial fault", program::tessik,
         [](program p) { return run_trial_with(p, 100, sort_with_fault_at(9), sort_correctly); },
         console_unwritable, failure_record(tessik_failure_forms.serial, 9)},
        {"tessik, parallel fault", program::tessik,
         [](program p) { return run_trial_with(p, 100, sort_correctly, sort_with_fault_at(8)); },
         console_unwritable, failure_record(tessik_failure_forms.parallel, 8)},
        {"velmora, passing", program::velmora,
         [](program p) { return run_trial_with(p, 100, sort_correctly, sort_correctly); },
         trial_passed, ""},
    };
    for (const fault& f : faults) {
        SCOPED_TRACE(f.name);
        const scoped_log_file log(std::tmpfile());
        ASSERT_NE(log_file, nullptr);
        // ENOSPC gives the reason at the end of the expected message.
        const failing_console console(ENOSPC);
        testing::internal::CaptureStderr();
        const int result = f.run(f.which);
        const std::string message = testing::internal::GetCapturedStderr();

        EXPECT_EQ(result, f.expected_result);
        EXPECT_EQ(message,
                  f.expected_result == console_unwritable
                      ? "tessik: cannot write to standard output: No space left on device\n"
                      : "");
        // The log is read back after the trial, to show that the record was written before the
        // console failed.
        const std::string text = text_of(log.stream());
        if (f.expected_log.empty()) {
            EXPECT_TRUE(std::regex_match(text, std::regex(passing_record_pattern("100")))) << text;
        } else {
            EXPECT_EQ(text, f.expected_log);
        }
    }
}

}  // namespace
