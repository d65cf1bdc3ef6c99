/*
 * Checks the console text of a trial: the result block, the two failure lines, and echo_checked,
 * which runs a writer and tells on standard error when the write fails. report_capture collects
 * std::cout into a scratch file; the fault cases point std::cout at a failing_console instead,
 * which takes nothing and leaves a chosen errno.
 */
#include "bench/console_report.h"

#include <cerrno>
#include <string>

#include <gtest/gtest.h>

#include "bench/tests/failing_console.h"
#include "bench/tests/report_capture.h"

namespace {

TEST(console_report, result_block_uses_the_default_number_format) {
    report_capture capture;
    // The quotient 2.3333… prints as 2.33333: the stream's default format keeps six significant
    // digits.
    echo_result(10000, 0.0021, 0.0009, 0.0021 / 0.0009);
    EXPECT_EQ(capture.text(),
              "\nSize = 10000\nSequential time = 0.0021\nParallel time = 0.0009"
              "\nSpeedup of parallelism is 2.33333\n");
}

TEST(console_report, small_and_large_times_switch_to_scientific_notation) {
    report_capture capture;
    // 1.25e-05 has an exponent below -4 and 123456789 needs more than six digits, so both switch
    // to scientific notation, rounded to 1.23457e+08.
    echo_result(9852435, 1.25e-05, 123456789.0, 1.0125e-13);
    EXPECT_EQ(capture.text(),
              "\nSize = 9852435\nSequential time = 1.25e-05\nParallel time = 1.23457e+08"
              "\nSpeedup of parallelism is 1.0125e-13\n");
}

TEST(console_report, failure_lines_stay_open) {
    report_capture capture;
    echo_serial_failure(1);
    echo_parallel_failure(2147483647);
    // Neither line ends in a newline, and the largest int prints in full.
    EXPECT_EQ(capture.text(),
              "\nError: Serial sort is not correct starting at location 1"
              "\nError: Parallel sort is not correct starting at location 2147483647");
}

TEST(console_report, a_console_that_takes_everything_is_written) {
    report_capture capture;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(echo_checked(program::tessik, [] { echo_result(1, 1.0, 1.0, 1.0); }));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(console_report, a_failed_write_is_reported_with_its_own_reason_only) {
    struct fault {
        int error;  // what the failed write leaves in errno
        const char* expected;
    };
    const fault faults[] = {
        {EPIPE, "tessik: cannot write to standard output: Broken pipe\n"},
        {0, "tessik: cannot write to standard output\n"},
    };
    for (const fault& f : faults) {
        const failing_console console(f.error);
        // The expected messages name only the write's own errno, so a stale EACCES must not reach
        // them.
        errno = EACCES;  // left by some earlier call; not this write's reason
        testing::internal::CaptureStderr();
        EXPECT_FALSE(echo_checked(program::tessik, [] { echo_serial_failure(3); }));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), f.expected);
    }
}

}  // namespace
