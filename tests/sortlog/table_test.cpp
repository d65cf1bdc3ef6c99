#include "table.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "records.h"
#include "series.h"
#include "statistics.h"

namespace {

TEST(write_table, prints_a_row_per_size_and_a_line_per_run) {
    std::ostringstream out;
    write_table(out, summarise(two_runs(), series_sizes()));
    const std::string text = out.str();
    const std::vector<std::string> expected_lines{
        "   10000     2         0    0.300000    0.100000     2.00    3.00    4.00\n",
        "   15000     2         1    0.300000    0.100000     3.00    3.00    3.00\n",
        "   33750     0         0           -           -        -       -       -\n",
        " 9852435     0         0           -           -        -       -       -\n",
        "\n2 runs\n",
        "run 1: 3 entries, 1 failure, speedup 1.50 at size 22500\n",
        "run 2: 2 entries, 0 failures, speedup 3.00 at size 15000\n",
    };
    for (const std::string& line : expected_lines) {
        EXPECT_NE(text.find(line), std::string::npos) << "missing: " << line << "in:\n" << text;
    }
    // The header, 18 rows, a blank line, the run count and two runs.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2 + 18 + 1 + 1 + 2);
}

TEST(write_table, says_when_a_run_passed_nothing) {
    std::ostringstream out;
    write_table(out,
                  summarise(place_in_runs(records_of("s p"), series_sizes()).runs, series_sizes()));
    EXPECT_NE(out.str().find("run 1: 2 entries, 2 failures, no passing trial\n"), std::string::npos)
        << out.str();
}

}  // namespace
