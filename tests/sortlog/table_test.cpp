/*
 * Tests write_table on summaries of log_samples: table_of summarises the samples for a given ideal
 * thread count and writes the table into a string, which the tests search for whole lines. An
 * ideal of 0 makes the table say the ideal is unknown and print "-" in its ideal column. A
 * positive ideal counts each size's entries above it. A closing line reports how many sizes look
 * noisy.
 */
#include "logview/table.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bench/series.h"
#include "logview/statistics.h"
#include "tests/sortlog/records.h"

namespace {

std::string table_of(const log_samples& samples, unsigned ideal_threads) {
    std::ostringstream out;
    write_table(out, summarise(samples, ideal_threads), {ideal_threads, false});
    return out.str();
}

TEST(write_table, prints_a_row_per_size) {
    const std::string text = table_of(two_runs(), 0);
    const std::vector<std::string> expected_lines{
        "ideal unknown: this machine does not report its hardware threads (see --threads)\n",
        "    size  runs  fails  sequential   parallel    min  median    max  cv %  ideal\n",
        "   10000     2      0    0.300000   0.100000   2.00    3.00   4.00  47.1      -\n",
        "   15000     2      1    0.300000   0.100000   3.00    3.00   3.00     -      -\n",
        "   33750     0      0           -          -      -       -      -     -      -\n",
        " 9852435     0      0           -          -      -       -      -     -      -\n",
    };
    // The cv at 10000 comes from speedups 2 and 4: mean 3, sample deviation sqrt(2) = 1.414, and
    // 1.414 / 3 gives 47.1 %. A size with a single speedup shows "-".
    for (const std::string& line : expected_lines) {
        EXPECT_NE(text.find(line), std::string::npos) << "missing: " << line << "in:\n" << text;
    }
    // The ideal, two header lines, 18 rows and the line that says 10000 is noisy.
    EXPECT_EQ(text.rfind("ideal unknown", 0), 0u);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1 + 2 + 18 + 1);
    // Only 10000's cv exceeds 10 %; the three sizes counted are the ones with runs.
    EXPECT_NE(text.find("\nNoisy at 1 of 3 sizes: cv over 10 % or entries above the ideal.\n"),
              std::string::npos)
        << text;
}

TEST(write_table, counts_the_entries_above_the_ideal) {
    // Speedups 2 and 4 at 10000, 3 at 15000, 1.5 at 22500.
    const std::string text = table_of(two_runs(), 2);
    EXPECT_EQ(text.rfind("ideal 2: this machine's hardware threads\n", 0), 0u) << text;
    // Only the 4 at 10000 is above the ideal of 2; the 2 equals it and is not counted.
    EXPECT_NE(text.find("   10000     2      0    0.300000   0.100000   2.00    3.00   4.00  47.1"
                        "      1\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("      1\n   22500"), std::string::npos) << text;  // 15000's 3
    // 22500's single speedup of 1.5 is below the ideal, so its count is 0.
    EXPECT_NE(text.find("   1.50     -      0\n   33750"), std::string::npos) << text;
    // 10000 is noisy by its cv and 15000 by its entry above the ideal.
    EXPECT_NE(text.find("Noisy at 2 of 3 sizes"), std::string::npos) << text;
}

TEST(write_table, says_nothing_of_noise_when_the_runs_agree) {
    // Three runs of two sizes with speedups within a few percent of each other.
    std::vector<log_record> records;
    // The speedups are 2, 0.5/0.26 = 1.92 and 0.5/0.24 = 2.08: mean 2.00 and deviation 0.08, a cv
    // of 4.0 %. None is above the ideal of 4.
    for (const double parallel : {0.25, 0.26, 0.24}) {
        records.push_back(passed_record(10000, 0.5, parallel));
        records.push_back(passed_record(15000, 0.5, parallel));
    }
    const std::string text = table_of(samples_of(records), 4);
    EXPECT_EQ(text.find("Noisy"), std::string::npos) << text;
    EXPECT_NE(text.find("   10000     3      0    0.500000   0.250000   1.92    2.00   2.08   4.0"
                        "      0\n"),
              std::string::npos)
        << text;
}

}  // namespace
