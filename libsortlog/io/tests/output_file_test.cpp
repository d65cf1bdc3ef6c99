#include "libsortlog/io/output_file.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/sortlog/scratch_directory.h"

namespace fs = std::filesystem;

namespace {

using output_file_test = sortlog_in_scratch_directory;

// The chart's name made a link to another file while sortlog works (by
// mistake, or by someone who may write the directory): the link is replaced,
// and the file it points to is not touched.
TEST_F(output_file_test, a_name_turned_into_a_link_meanwhile_leaves_the_links_target_alone) {
    write("chart.svg", "an earlier chart");
    write("log.txt", "ten runs");
    output_file chart;
    ASSERT_EQ(chart.open("chart.svg"), 0);
    fs::remove("chart.svg");
    fs::create_symlink("log.txt", "chart.svg");

    ASSERT_EQ(chart.write("<svg/>\n"), 0);
    EXPECT_EQ(read("log.txt"), "ten runs");
    EXPECT_FALSE(fs::is_symlink("chart.svg"));
    EXPECT_EQ(read("chart.svg"), "<svg/>\n");
}

// Until it is written, the chart is as it was, and a chart that is never
// written leaves nothing behind: no new file, none emptied.
TEST_F(output_file_test, an_unwritten_chart_leaves_the_directory_as_it_was) {
    write("chart.svg", "an earlier chart");
    {
        output_file earlier;
        output_file fresh;
        ASSERT_EQ(earlier.open("chart.svg"), 0);
        ASSERT_EQ(fresh.open("new.svg"), 0);
        EXPECT_EQ(read("chart.svg"), "an earlier chart");
        EXPECT_FALSE(fs::exists("new.svg"));
    }
    EXPECT_EQ(read("chart.svg"), "an earlier chart");
    EXPECT_FALSE(fs::exists("new.svg"));
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

}  // namespace
