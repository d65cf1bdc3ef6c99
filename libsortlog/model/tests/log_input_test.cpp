// sortlog's log input: reading a log, naming what is skipped, placing the rest.
#include "libsortlog/model/log_input.h"

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/series.h"
#include "libsortlog/text/csv.h"
#include "tests/log_text.h"
#include "tests/scratch_directory.h"

namespace {

// Gathers what a test checks after one load: whether the log was readable, every message load_log
// wrote, the placed samples, and those samples as CSV, so one string comparison covers the
// placement of every entry.
struct loaded {
    bool read = false;
    std::string err;
    log_samples samples;
    std::string csv;  // the runs, one row an entry
};

// Reads the path against the series' sizes and keeps only the readable flag of the reading. The
// CSV is written whatever the reading gave, so an unreadable log is compared too.
loaded load(const std::string& path) {
    loaded result;
    std::ostringstream err;
    result.read = load_log(path, series_sizes(), err, result.samples).readable;
    result.err = err.str();
    std::ostringstream csv;
    write_csv(csv, result.samples);
    result.csv = csv.str();
    return result;
}

// Every test runs in its own scratch directory, and its relative file names ("cut.txt", "a
// directory") are made and read there.
class sortlog_log_input : public testing::Test {
    scratch_directory dir_{scratch_directory::entering::enter};
};

// An absent file and a directory must each fail with the system's reason after the quoted path,
// and leave run_count at 0.
TEST_F(sortlog_log_input, says_why_a_log_cannot_be_read) {
    std::filesystem::create_directory("a directory");
    for (const auto& [path, message] :
         {std::pair<std::string, std::string>{"missing.txt", "No such file or directory"},
          {"a directory", "Is a directory"}}) {
        const loaded l = load(path);
        EXPECT_FALSE(l.read);
        EXPECT_EQ(l.err, "sortlog: cannot read '" + path + "': " + message + "\n");
        EXPECT_EQ(l.samples.run_count, 0U);
    }
}

TEST_F(sortlog_log_input, refuses_a_device_which_may_never_end) {
    // /dev/zero would fill memory; /dev/null stands for every device here.
    for (const std::string device : {"/dev/null", "/dev/zero"}) {
        // GTEST_SKIP ends the whole test, so a missing /dev/null also leaves /dev/zero untested.
        if (!std::filesystem::is_character_file(device)) GTEST_SKIP() << "no " << device;
        const loaded l = load(device);
        EXPECT_FALSE(l.read);
        EXPECT_EQ(l.err,
                  "sortlog: cannot read '" + device + "': it is a character device, not a log\n");
    }
}

TEST_F(sortlog_log_input, names_a_last_record_cut_inside_its_last_number) {
    const std::string log = passing_record(10000) + passing_record(15000, 0.5, 0.25, 1.856716);
    write_file("cut.txt", log.substr(0, log.size() - 4));  // "... is 1.85"
    const loaded l = load("cut.txt");
    EXPECT_TRUE(l.read);
    EXPECT_EQ(l.err, "sortlog: cut.txt:6-9: record cut off inside its last number; skipped\n");
    EXPECT_EQ(l.csv, std::string(csv_header) + "\n1,1,10000,passed,0.500000,0.250000,2.000000,\n");
}

// The series' sizes once each make one whole run. The records after it repeat 10000 and then
// 15000, which no single run in the series' order could write, so the reader names the line where
// this starts.
TEST_F(sortlog_log_input, says_from_which_line_runs_overlapped) {
    // A whole run (four lines a record from line 2), then two runs written
    // at once.
    std::string log;
    for (const int size : series_sizes()) log += passing_record(size);
    for (const int size : {10000, 10000, 15000, 15000}) log += passing_record(size);
    write_file("overlapped.txt", log);
    const loaded l = load("overlapped.txt");
    EXPECT_TRUE(l.read);
    const std::string second_run_line = std::to_string(2 + 4 * series_sizes().size());
    EXPECT_EQ(l.err, "sortlog: overlapped.txt:" + second_run_line +
                         ": runs overlapped from here on (sizes out of the series' order): runs "
                         "are told apart only before this line\n");
    // Only the whole run is told apart, yet at 10000 its entry and both overlapped ones are all
    // counted.
    EXPECT_EQ(runs_told_apart(l.samples), 1U);
    EXPECT_EQ(l.samples.sizes[0].passing.size(), 3U) << "per size every entry counts";
}

TEST_F(sortlog_log_input, knows_a_console_output_read_in_pieces) {
    // A tessik trial's block across the reader's first piece and its second,
    // after the empty lines a console may hold.
    const std::string block = "\nSize = 10000\nSequential time = 0.000661482\n";
    // Before the block come 65530 empty lines, then enough to put its middle at byte 65536, then
    // 70000. The block thus lies before, across and after that byte, and each placement must still
    // be known as console output with no message.
    for (const std::size_t before :
         {std::size_t{65530}, 65536 - block.size() / 2, std::size_t{70000}}) {
        write_file("console.txt", std::string(before, '\n') + block);
        std::ostringstream err;
        log_samples samples;
        const log_reading reading = load_log("console.txt", series_sizes(), err, samples);
        EXPECT_TRUE(reading.console.has_value()) << before;
        EXPECT_EQ(err.str(), "") << before;
    }
}

// Adjacent damaged lines are named as one range (15-16), and a size outside the series is named by
// its number and first line. The kept records still take positions 1 and 2 of run 1 despite the
// damage between them.
TEST_F(sortlog_log_input, names_skipped_text_by_its_lines_and_places_the_rest) {
    // Lines 2-5: a record; 6: damage; 7-10: a record; 11-14: a size outside
    // the series; 15-16: damage.
    write_file("damaged.txt", passing_record(10000) + "\n#### torn line" + passing_record(15000) +
                                  passing_record(12345) + "\nmore junk\nand more");
    const loaded l = load("damaged.txt");
    EXPECT_TRUE(l.read);
    EXPECT_EQ(l.err,
              "sortlog: damaged.txt:6: not a log record; skipped\n"
              "sortlog: damaged.txt:11: size 12345 is not one of the series; skipped\n"
              "sortlog: damaged.txt:15-16: not a log record; skipped\n");
    EXPECT_EQ(l.csv, std::string(csv_header) +
                         "\n1,1,10000,passed,0.500000,0.250000,2.000000,\n"
                         "1,2,15000,passed,0.500000,0.250000,2.000000,\n");

    // Another file altogether is read, and holds no record.
    write_file("other.txt", "#include <cstdio>\nint main() {}\n");
    // A file that is no log at all is still readable: all its lines are skipped as one range, and
    // no run is made.
    const loaded other = load("other.txt");
    EXPECT_TRUE(other.read);
    EXPECT_EQ(other.err, "sortlog: other.txt:1-2: not a log record; skipped\n");
    EXPECT_EQ(other.samples.run_count, 0U);
}

// The same log is written with both line endings. The CSV, the run count and the line numbers in
// the messages must match, so a carriage return neither adds a line nor spoils a number. The
// second passing_record(10000) starts the second run.
TEST_F(sortlog_log_input, reads_a_crlf_log_exactly_like_its_lf_form) {
    const std::string log = passing_record(10000) +
                            failure_record(velmora_failure_forms.serial, 4) +
                            passing_record(22500) + "\n#### torn line" + passing_record(10000) +
                            failure_record(tessik_failure_forms.parallel, 77) +
                            passing_record(22500) + passing_record(12345) + "\n";
    write_file("lf", log);
    write_file("crlf", with_crlf(log));
    const loaded lf = load("lf");
    const loaded crlf = load("crlf");
    EXPECT_EQ(crlf.csv, lf.csv);
    EXPECT_EQ(crlf.samples.run_count, 2U);
    EXPECT_EQ(crlf.err,
              "sortlog: crlf:18: not a log record; skipped\n"
              "sortlog: crlf:30: size 12345 is not one of the series; skipped\n");
    EXPECT_EQ(lf.err,
              "sortlog: lf:18: not a log record; skipped\n"
              "sortlog: lf:30: size 12345 is not one of the series; skipped\n");
}

}  // namespace
