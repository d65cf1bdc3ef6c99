/*
 * Checks how one run is recorded: utc_timestamp and session_name name times and sessions,
 * format_run_record writes a run_record as one JSON line with unknown values left out,
 * others_cpu_of gives the busy time beyond the run's own, and append_run_record adds a record line
 * to a file.
 */
#include "runner/run_record.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "runner/run_meter.h"
#include "tests/scratch_directory.h"

namespace {

// Negative milliseconds give times before the epoch.
std::chrono::system_clock::time_point at_milliseconds(long long since_1970) {
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::milliseconds(since_1970)));
}

// Every field is set, so the formatting test sees each key.
run_record full_record() {
    run_record record;
    record.session = "2026-12-13T19:30:00.001Z/4711";
    record.round = 3;
    record.start = at_milliseconds(1797190201123);
    record.end = at_milliseconds(1797190204623);
    record.wall_seconds = 3.5;
    record.cpu_seconds = 6.25;
    record.cpus = {0, 2, 3};
    record.others_cpu = 0.5;
    record.load_before = 1.25;
    record.load_after = 2.0;
    record.exit_status = 0;
    record.records = 18;
    record.program = "/opt/build/velmora";
    record.machine = {"box", "Intel(R) Xeon(R) CPU", 4, "Linux 6.1.0"};
    return record;
}

// The references were taken from Python's datetime.
TEST(utc_timestamp, is_utc_with_milliseconds_across_leap_days_and_before_1970) {
    const struct {
        long long milliseconds;
        const char* text;
    } cases[] = {
        {0, "1970-01-01T00:00:00.000Z"},
        {1797190201123, "2026-12-13T19:30:01.123Z"},
        {1709251199999, "2024-02-29T23:59:59.999Z"},
        {951868800000, "2000-03-01T00:00:00.000Z"},
        {-1, "1969-12-31T23:59:59.999Z"},
    };
    for (const auto& c : cases) {
        // The -1 case shows the milliseconds are floored, giving 999 of the previous second rather
        // than a negative part.
        EXPECT_EQ(utc_timestamp(at_milliseconds(c.milliseconds)), c.text) << c.milliseconds;
    }
}

TEST(session_name, is_the_start_in_utc_and_the_process_id) {
    // The session is the start's timestamp, a slash and the process id.
    EXPECT_EQ(session_name(at_milliseconds(1797190201123), 4711), "2026-12-13T19:30:01.123Z/4711");
}

TEST(format_run_record, writes_one_line_with_every_field) {
    // Seconds of time carry three decimals and loads two; round comes before session, and the
    // machine's fields come last.
    EXPECT_EQ(format_run_record(full_record()),
              "{\"round\":3,\"session\":\"2026-12-13T19:30:00.001Z/4711\","
              "\"start\":\"2026-12-13T19:30:01.123Z\","
              "\"end\":\"2026-12-13T19:30:04.623Z\",\"wall_seconds\":3.500,"
              "\"cpu_seconds\":6.250,\"cpus\":[0,2,3],\"others_cpu\":0.500,"
              "\"load_before\":1.25,\"load_after\":2.00,\"status\":0,\"records\":18,"
              "\"program\":\"/opt/build/velmora\",\"host\":\"box\","
              "\"cpu_model\":\"Intel(R) Xeon(R) CPU\",\"logical_cpus\":4,\"os\":\"Linux 6.1.0\"}\n");
}

// What is not known is left out, never written as a number JSON has not
// (NaN, infinity) or as a negative zero.
TEST(format_run_record, leaves_out_unknown_and_non_finite_values) {
    run_record record = full_record();
    record.cpu_seconds.reset();
    record.others_cpu = std::numeric_limits<double>::quiet_NaN();
    record.load_before = std::numeric_limits<double>::infinity();
    record.load_after.reset();
    // A tiny negative wall time must print as 0.000, not -0.000.
    record.wall_seconds = -0.0001;
    // An empty CPU list is still written, as []; an empty machine drops all four of its keys.
    record.cpus.clear();
    record.machine = {};
    const std::string line = format_run_record(record);
    for (const char* absent : {"cpu_seconds", "others_cpu", "load_before", "load_after", "host",
                               "cpu_model", "logical_cpus", "os", "nan", "inf"}) {
        EXPECT_EQ(line.find(absent), std::string::npos) << absent << " in " << line;
    }
    EXPECT_NE(line.find("\"wall_seconds\":0.000,\"cpus\":[],\"status\":0,"), std::string::npos)
        << line;
}

// A signal's description, and any byte of a program's path, as JSON strings;
// the line stays one line.
TEST(format_run_record, escapes_texts_and_stays_one_line) {
    run_record record = full_record();
    // With no exit status, status holds the ending text as a string instead of a number.
    record.exit_status.reset();
    record.ending = "ended by signal 6 (Aborted)";
    record.program = std::string("/tmp/a \"b\"\\c\nd\x01\xff");
    const std::string line = format_run_record(record);
    EXPECT_NE(line.find("\"status\":\"ended by signal 6 (Aborted)\""), std::string::npos) << line;
    EXPECT_NE(line.find("\"program\":\"/tmp/a \\\"b\\\"\\\\c\\u000ad\\u0001\xEF\xBF\xBD\""),
              std::string::npos)
        << line;
    // The only newline is the one ending the record.
    EXPECT_EQ(line.find('\n'), line.size() - 1);
}

TEST(others_cpu_of, is_the_busy_time_beyond_the_runs_own_at_least_zero) {
    // Results below zero become 0; zero second and third arguments, or a NaN first one, give no
    // value.
    EXPECT_DOUBLE_EQ(*others_cpu_of(5.0, 2.0, 2.0), 1.5);
    // The run's own time counted a little beyond the busy time's ticks.
    EXPECT_EQ(*others_cpu_of(1.99, 2.0, 2.0), 0.0);
    EXPECT_FALSE(others_cpu_of(1.0, 0.0, 0.0));
    EXPECT_FALSE(others_cpu_of(std::nan(""), 0.0, 1.0));
}

// A line cut short by a write that failed midway spoils no record after it:
// the next one starts a line of its own.
TEST(append_run_record, starts_a_line_of_its_own_after_a_torn_one) {
    const scratch_directory scratch;
    const auto path = scratch.path() / run_records_file_name;
    ASSERT_EQ(append_run_record(path.string(), full_record()), "");
    const std::string whole = format_run_record(full_record());
    EXPECT_EQ(file_text(path), whole);
    // The torn record is left in place and the next record starts on a fresh line after it; a
    // directory that does not exist gives an error message.
    write_file(path, whole + "{\"round\":4,\"sta");
    ASSERT_EQ(append_run_record(path.string(), full_record()), "");
    EXPECT_EQ(file_text(path), whole + "{\"round\":4,\"sta\n" + whole);
    EXPECT_NE(append_run_record((scratch.path() / "none" / "runs.jsonl").string(), full_record()),
              "");
}

}  // namespace
