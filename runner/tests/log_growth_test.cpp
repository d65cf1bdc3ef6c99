#include "runner/log_growth.h"

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "common/record_forms.h"
#include "tests/scratch_directory.h"

namespace {

// n passing records in velmora's own form, as a run writes them.
std::string records(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) {
        char record[200];
        std::snprintf(record, sizeof record, result_form, 10000, 0.002, 0.001, 2.0);
        text += record;
    }
    return text;
}

class log_growth_test : public testing::Test {
protected:
    scratch_directory dir_;
    std::string log_ = (dir_.path() / "test log.txt").string();
};

TEST_F(log_growth_test, counts_whole_records_added_past_the_old_end) {
    write_file(log_, records(3));
    const long long before = file_size(log_);
    write_file(log_, records(3) + records(2));
    const log_growth growth = growth_of(log_, before);
    EXPECT_EQ(growth.records, 2u);
    EXPECT_TRUE(grew_by_whole_records(growth));
    EXPECT_EQ(growth_fault(growth), "");
}

TEST_F(log_growth_test, reads_records_with_windows_line_ends_as_whole) {
    std::string crlf;
    for (const char c : records(2)) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    write_file(log_, crlf);
    EXPECT_TRUE(grew_by_whole_records(growth_of(log_, 0)));
}

TEST_F(log_growth_test, names_what_is_no_whole_record) {
    // Each record begins with a newline: line 1 is empty, the three records
    // before the run take lines 2 to 13, the run's whole one 14 to 17, and
    // its cut one 18 and 19, as sortlog numbers them.
    write_file(log_, records(3));
    const long long before = file_size(log_);
    write_file(log_, records(3) + records(1) + "\nSize = 15000 \nSequential ti");
    const log_growth cut = growth_of(log_, before);
    EXPECT_EQ(cut.records, 1u);
    EXPECT_FALSE(grew_by_whole_records(cut));
    EXPECT_EQ(growth_fault(cut), "its log grew by text that is no whole record (lines 18-19)");

    write_file(log_, records(3));
    const log_growth none = growth_of(log_, before);
    EXPECT_FALSE(grew_by_whole_records(none));
    EXPECT_EQ(growth_fault(none), "its log did not grow");

    write_file(log_, records(1));
    const log_growth shrank = growth_of(log_, before);
    EXPECT_FALSE(grew_by_whole_records(shrank));
    EXPECT_EQ(growth_fault(shrank), "its log is shorter than before the run");

    // A log that did not exist before the run, and still does not.
    EXPECT_EQ(file_size((dir_.path() / "missing").string()), 0);
    EXPECT_FALSE(grew_by_whole_records(growth_of((dir_.path() / "missing").string(), 0)));
}

}  // namespace
