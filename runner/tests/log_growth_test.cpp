#include "runner/log_growth.h"

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/record_forms.h"
#include "common/series.h"
#include "tests/scratch_directory.h"

namespace {

std::string passing(int size) {
    char record[200];
    std::snprintf(record, sizeof record, result_form, size, 0.002, 0.001, 2.0);
    return record;
}

std::string failing() {
    char record[200];
    std::snprintf(record, sizeof record, velmora_failure_forms.serial, 17);
    return record;
}

// The records of the series' sizes from `first` (from 0), `count` of them, in
// velmora's own form, as a run writes them.
std::string records(int count, std::size_t first = 0) {
    const std::vector<int> sizes = series_sizes();
    std::string text;
    for (int i = 0; i < count; ++i) {
        const std::size_t at = first + static_cast<std::size_t>(i);
        text += passing(sizes[at % sizes.size()]);
    }
    return text;
}

std::string whole_run() { return records(18); }

class log_growth_test : public testing::Test {
protected:
    scratch_directory dir_;
    std::string log_ = (dir_.path() / "test log.txt").string();
};

TEST_F(log_growth_test, passes_one_whole_run_and_names_any_other_growth) {
    const struct {
        std::string added;
        std::string fault;  // "" when the run passes
    } cases[] = {
        {whole_run(), ""},
        // A failing trial's record stands in place of its size's.
        {records(5) + failing() + records(12, 6), ""},
        // The series stops at a failing record (a program that gives up there).
        {records(5) + failing(), ""},
        {records(3), "its log grew by 3 records, not one run's 18"},
        {records(17), "its log grew by 17 records, not one run's 18"},
        {records(18, 1), "its log grew by records out of the series' order (from the run's record 1 on)"},
        {records(4) + records(14, 5),
         "its log grew by records out of the series' order (from the run's record 5 on)"},
        {whole_run() + whole_run(),
         "its log grew by records out of the series' order (from the run's record 19 on)"},
        {"", "its log did not grow"},
    };
    for (const auto& c : cases) {
        write_file(log_, whole_run());
        const log_mark before = mark_of(log_);
        write_file(log_, whole_run() + c.added);
        const log_growth growth = growth_of(log_, before);
        EXPECT_EQ(grew_by_one_run(growth), c.fault.empty()) << c.fault;
        EXPECT_EQ(growth_fault(growth), c.fault);
    }
}

TEST_F(log_growth_test, reads_records_with_windows_line_ends_as_whole) {
    std::string crlf;
    for (const char c : whole_run()) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    write_file(log_, crlf);
    EXPECT_TRUE(grew_by_one_run(growth_of(log_, log_mark{})));
}

TEST_F(log_growth_test, fails_a_run_when_the_text_before_it_changed) {
    // As long as before, and as many records: only what they say changed,
    // as when another writer cut the log back and wrote its own.
    write_file(log_, records(3));
    const log_mark before = mark_of(log_);
    write_file(log_, records(3, 1) + whole_run());
    ASSERT_EQ(file_size(log_), before.size + static_cast<long long>(whole_run().size()));
    const log_growth growth = growth_of(log_, before);
    EXPECT_FALSE(grew_by_one_run(growth));
    EXPECT_EQ(growth_fault(growth), "its log's text before the run changed during it");
}

TEST_F(log_growth_test, names_what_is_no_whole_record) {
    // Each record begins with a newline: line 1 is empty, the three records
    // before the run take lines 2 to 13, the run's whole one 14 to 17, and
    // its cut one 18 and 19, as sortlog numbers them.
    write_file(log_, records(3));
    const log_mark before = mark_of(log_);
    write_file(log_, records(3) + records(1) + "\nSize = 15000 \nSequential ti");
    const log_growth cut = growth_of(log_, before);
    EXPECT_EQ(cut.records, 1u);
    EXPECT_FALSE(grew_by_one_run(cut));
    EXPECT_EQ(growth_fault(cut), "its log grew by text that is no whole record (lines 18-19)");

    write_file(log_, records(1));
    const log_growth shrank = growth_of(log_, before);
    EXPECT_FALSE(grew_by_one_run(shrank));
    EXPECT_EQ(growth_fault(shrank), "its log is shorter than before the run");

    // A log that did not exist before the run, and still does not.
    const std::string missing = (dir_.path() / "missing").string();
    EXPECT_EQ(file_size(missing), 0);
    EXPECT_FALSE(grew_by_one_run(growth_of(missing, mark_of(missing))));
}

}  // namespace
