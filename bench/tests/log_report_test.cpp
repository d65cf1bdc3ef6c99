/*
 * Checks the records that log_result and the two failure loggers write to log_file. Both programs
 * share one passing record but each has its own failure form. Each record must reach the file as
 * soon as it is written, and a write that fails is told on standard error and returned as false.
 * report_capture, a scratch directory and the full device supply the files written to.
 */
#include "bench/log_report.h"

#include <cstdio>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "bench/tests/report_capture.h"
#include "tests/log_text.h"
#include "tests/scoped_log_file.h"
#include "tests/scratch_directory.h"

namespace {

TEST(log_report, passing_record_is_the_same_in_both_programs) {
    for (const program p : {program::velmora, program::tessik}) {
        report_capture capture;
        ASSERT_TRUE(log_result(p, 10000, 0.0021, 0.0009, 0.0021 / 0.0009));
        // Times print with six decimals (0.0021 as 0.002100), each value is followed by a space,
        // and the record ends without a newline.
        EXPECT_EQ(capture.text(),
                  "\nSize = 10000 \nSequential time = 0.002100 \nParallel time = 0.000900 "
                  "\nSpeedup of parallelism is 2.333333");
    }
}

struct failure_case {
    program which;
    // A pointer to either failure logger lets one table cover serial and parallel for both
    // programs.
    bool (*log_failure)(program, int);
    const char* expected;
};

TEST(log_report, failure_records_take_each_programs_form) {
    const failure_case cases[] = {
        {program::velmora, log_serial_failure,
         "\n \n \n \n Error: Serial sort is not correct starting at location 17 \n \n \n \n"},
        {program::velmora, log_parallel_failure,
         "\n \n \n \n Error: Parallel sort is not correct starting at location 17 \n \n \n \n"},
        {program::tessik, log_serial_failure,
         "\n\nError: Serial sort is not correct starting at location 17 \n"},
        {program::tessik, log_parallel_failure,
         "\n\nError: Parallel sort is not correct starting at location 17 \n"},
    };
    for (const failure_case& c : cases) {
        report_capture capture;
        ASSERT_TRUE(c.log_failure(c.which, 17));
        EXPECT_EQ(capture.text(), c.expected);
    }
}

TEST(log_report, each_record_reaches_the_file_when_written) {
    // Read through a second, independent stream: only what was flushed shows.
    const scratch_directory dir;
    const std::string name = (dir.path() / "log").string();
    // Opened for appending; scoped_log_file points log_file at it for this scope, which the next
    // line checks.
    const scoped_log_file log(std::fopen(name.c_str(), "a"));
    ASSERT_NE(log_file, nullptr);
    ASSERT_TRUE(log_result(program::velmora, 15000, 0.5, 0.25, 2.0));

    // A second FILE on the same path sees only what the first has flushed, so this passes only if
    // log_result flushes its record.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> reader(std::fopen(name.c_str(), "r"),
                                                                 std::fclose);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(text_of(reader.get()),
              "\nSize = 15000 \nSequential time = 0.500000 \nParallel time = 0.250000 "
              "\nSpeedup of parallelism is 2.000000");
}

TEST(log_report, a_failed_write_is_reported_and_returned) {
    // The test needs a device on which every write fails for want of space.
    if (!full_device_exists()) GTEST_SKIP() << no_full_device;
    const scoped_log_file full(std::fopen(full_device, "w"));
    ASSERT_NE(log_file, nullptr);
    testing::internal::CaptureStderr();
    const bool written = log_serial_failure(program::tessik, 3);
    const std::string message = testing::internal::GetCapturedStderr();

    EXPECT_FALSE(written);
    // The message names the log as 'test log.txt', not the device that was opened, so the name
    // comes from the logger and not from the stream.
    EXPECT_EQ(message, "tessik: cannot write to 'test log.txt': No space left on device\n");
}

}  // namespace
