#include "libsortlog/report/views.h"

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/series.h"
#include "libsortlog/model/summary.h"
#include "libsortlog/text/csv.h"
#include "libsortlog/text/text_writer.h"
#include "tests/sortlog/records.h"

namespace {

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Runs of the whole series, each size's speedup about speedup.
log_samples steady_runs(int runs, double speedup, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> jitter(0.98, 1.02);
    std::vector<log_record> records;
    for (int r = 0; r < runs; ++r) {
        for (const int n : series_sizes()) {
            records.push_back(passed_record(n, 1.0, 1.0 / (speedup * jitter(random))));
        }
    }
    return samples_of(records);
}

struct three_logs : testing::Test {
    const log_samples fast = steady_runs(8, 1.8, 1);
    const log_samples slow = steady_runs(8, 1.2, 2);
    // Two runs, the second failing at 15000: a fails column, no intervals.
    const log_samples failing = two_runs();
    const log_summary fast_summary = summarise(fast);
    const log_summary slow_summary = summarise(slow);
    const log_summary failing_summary = summarise(failing);
    static ideal_speedup misfit() {
        ideal_speedup ideal;
        ideal.threads = 1;
        ideal.fits = false;
        return ideal;
    }
    std::vector<shown_log> logs() const {
        return {{"fast.txt", fast_summary, {8, true, "--threads"}},
                {"a, \"slow\" one", slow_summary, misfit()},
                {"failing.txt", failing_summary, {2, true, "--threads"}}};
    }
};

TEST_F(three_logs, the_table_groups_each_logs_columns_under_its_name) {
    std::ostringstream out;
    write_text(out, side_by_side_view(logs()));
    const std::vector<std::string> lines = lines_of(out.str());
    ASSERT_GT(lines.size(), 25U);
    // The title, then each log's ideal and where it came from, named as
    // messages name it, wrapped to 80 columns.
    EXPECT_EQ(out.str().rfind("Speedup of tbb::parallel_sort over std::sort in 3 logs: each log's "
                              "runs and\n  median speedup\n'fast.txt': ideal 8: --threads\n"
                              "'a, \"slow\" one': ideal 1: the CPUs this process may run on (most "
                              "speedups exceed\n  it)\n",
                              0),
              0U)
        << out.str();
    const std::size_t header = static_cast<std::size_t>(
        std::find_if(lines.begin(), lines.end(),
                     [](const std::string& line) { return line.rfind("    size", 0) == 0; }) -
        lines.begin());
    ASSERT_LT(header + 19, lines.size());
    // The names over their groups, left to right, and the headers under them.
    const std::string& groups = lines[header - 1];
    const std::size_t fast_at = groups.find("fast.txt");
    const std::size_t slow_at = groups.find("slow");
    const std::size_t failing_at = groups.find("failing.txt");
    EXPECT_LT(fast_at, slow_at);
    EXPECT_LT(slow_at, failing_at);
    EXPECT_EQ(lines[header],
              "    size  runs median 95% interval  runs median 95% interval  runs  fails median "
              "95% interval");
    // Each row holds every log's median, in the order of the logs; the
    // failing log's failure sits in its own fails column.
    const std::string& first_row = lines[header + 1];
    EXPECT_EQ(first_row.substr(0, 8), "   10000");
    EXPECT_NE(first_row.find("1.80"), std::string::npos);
    EXPECT_LT(first_row.find("1.80"), first_row.find("1.20"));
    EXPECT_NE(lines[header + 2].find("     2      1   3.00 -"), std::string::npos)
        << lines[header + 2];
    // Every row as long as the headers' line or shorter: the columns hold.
    for (std::size_t row = header + 1; row < header + 1 + 18; ++row) {
        EXPECT_LE(lines[row].size(), lines[header].size()) << lines[row];
    }
    // Each log's notes after its name.
    EXPECT_NE(out.str().find("'failing.txt': Intervals need"), std::string::npos);
}

TEST_F(three_logs, the_csv_has_a_row_per_log_and_size_with_the_name_quoted_where_needed) {
    std::ostringstream out;
    write_side_by_side_csv(out, logs());
    const std::vector<std::string> lines = lines_of(out.str());
    ASSERT_EQ(lines.size(), 1 + 3 * series_sizes().size());
    EXPECT_EQ(lines[0], side_by_side_csv_header);
    EXPECT_EQ(lines[1].rfind("fast.txt,10000,8,0,1.8", 0), 0U) << lines[1];
    // The ideal left empty where it does not fit its log.
    EXPECT_EQ(lines[19].rfind("\"a, \"\"slow\"\" one\",10000,8,0,1.", 0), 0U) << lines[19];
    EXPECT_EQ(lines[19].back(), ',');
    // No interval from two runs; a failure counted.
    EXPECT_EQ(lines[38], "failing.txt,15000,2,1,3.000000,,,0,0,2");
    for (const std::string& line : lines) {
        std::size_t commas = 0;
        bool quoted = false;
        for (const char c : line) {
            if (c == '"') quoted = !quoted;
            if (c == ',' && !quoted) ++commas;
        }
        EXPECT_EQ(commas, 9U) << line;
    }
}

}  // namespace
