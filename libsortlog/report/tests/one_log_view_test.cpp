#include "libsortlog/report/views.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/series.h"
#include "libsortlog/model/summary.h"
#include "libsortlog/text/text_writer.h"
#include "tests/sortlog/records.h"

namespace {

// The table's part of the view as text: the ideal, the table, its notes.
std::string text_table_of(const log_samples& samples) {
    const log_summary summary = summarise(samples);
    document view = one_log_view({"log", summary, {samples.rules.ideal_threads, false}}, false);
    view.parts.resize(1);
    std::ostringstream out;
    write_text(out, view);
    return out.str();
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(one_log_table, prints_a_row_per_size_within_80_columns) {
    const std::string text = text_table_of(two_runs());
    const std::vector<std::string> expected_lines{
        "ideal unknown: this machine does not report its hardware threads (see --threads)\n",
        "    size  runs fails  sequential  parallel   and 95% interval     iqr %  entries\n",
        "   10000     2     0    0.300000  0.100000   3.00 -              33.3        0\n",
        // One passing run has no spread.
        "   15000     2     1    0.300000  0.100000   3.00 -                 -        0\n",
        "   33750     0     0           -         -      - -                 -        0\n",
        " 9852435     0     0           -         -      - -                 -        0\n",
    };
    for (const std::string& line : expected_lines) {
        EXPECT_NE(text.find(line), std::string::npos) << "missing: " << line << "in:\n" << text;
    }
    // The ideal, two header lines, 18 rows, the runs the intervals need (15000
    // has a single passing run) and the line that says 10000 is noisy.
    EXPECT_EQ(text.rfind("ideal unknown", 0), 0u);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1 + 2 + 18 + 1 + 1);
    EXPECT_NE(text.find("\nIntervals need 6 runs at a size: 5 more.\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nNoisy at 1 of 3 sizes: spread over 10 % or suspect entries.\n"),
              std::string::npos)
        << text;
    for (const std::string& line : lines_of(text)) EXPECT_LE(line.size(), 80u) << line;
}

// Ten runs of two sizes: speedups 1.90 to 1.99 at 10000; at 15000 the same,
// but run 10's serial sort took three times as long (speedup 5.97).
std::vector<log_record> ten_runs_one_slow() {
    std::vector<log_record> records;
    for (int run = 0; run < 10; ++run) {
        const double parallel = 0.5 / (1.9 + run / 100.0);
        records.push_back(passed_record(10000, 0.5, parallel));
        records.push_back(passed_record(15000, run == 9 ? 1.5 : 0.5, parallel));
    }
    return records;
}

TEST(one_log_table, gives_the_interval_beside_the_median_and_counts_suspects) {
    const std::string text = text_table_of(samples_of(ten_runs_one_slow(), {4, false}));
    // [x(2), x(9)] of the ten speedups; the wild one moves neither the
    // interval nor the spread.
    for (const char* row : {"   10000    10     0    0.500000  0.257071   1.94 [1.91, 1.98]    2.3"
                            "        0\n",
                            "   15000    10     0    0.500000  0.257071   1.94 [1.91, 1.98]    2.3"
                            "        1\n"}) {
        EXPECT_NE(text.find(row), std::string::npos) << row << text;
    }
    EXPECT_NE(text.find("Noisy at 1 of 2 sizes"), std::string::npos) << text;
    EXPECT_EQ(text.find("Intervals need"), std::string::npos) << text;
    // 1 of 20 is under the warning's 10 %; set aside, the entry leaves the figures.
    EXPECT_EQ(text.find("Warning"), std::string::npos) << text;
    const std::string excluded = text_table_of(samples_of(ten_runs_one_slow(), {4, true}));
    EXPECT_NE(excluded.find("   15000     9     0    0.500000  0.257732   1.94 [1.91, 1.97]"),
              std::string::npos)
        << excluded;
    EXPECT_NE(
        excluded.find("\nSuspect entries are left out of every figure (--exclude-suspect).\n"),
        std::string::npos)
        << excluded;
}

TEST(one_log_table, warns_when_over_a_tenth_of_the_entries_are_suspect) {
    // Three runs of one size, one above an ideal of 2: a third suspect.
    std::vector<log_record> records;
    for (const double parallel : {0.25, 0.26, 0.2})
        records.push_back(passed_record(10000, 0.5, parallel));
    const std::string text = text_table_of(samples_of(records, {2, false}));
    EXPECT_NE(text.find("\nWarning: 1 of 3 entries (33.3 %) is suspect, over 10 %: a busy "
                        "machine.\n"),
              std::string::npos)
        << text;
}

TEST(one_log_table, says_nothing_of_noise_when_the_runs_agree) {
    // Three runs of two sizes with speedups within a few percent of each other.
    std::vector<log_record> records;
    for (const double parallel : {0.25, 0.26, 0.24}) {
        records.push_back(passed_record(10000, 0.5, parallel));
        records.push_back(passed_record(15000, 0.5, parallel));
    }
    const std::string text = text_table_of(samples_of(records, {4, false}));
    EXPECT_EQ(text.find("Noisy"), std::string::npos) << text;
    EXPECT_NE(text.find("\nIntervals need 6 runs at a size: 3 more.\n"), std::string::npos) << text;
    EXPECT_NE(text.find("   10000     3     0    0.500000  0.250000   2.00 -               4.0"
                        "        0\n"),
              std::string::npos)
        << text;
}

TEST(one_log_table, widens_a_column_for_a_wide_value_and_keeps_the_others_in_line) {
    // A sort of hours at one size: its times and interval are wider than the
    // columns' usual widths.
    std::vector<log_record> records;
    for (int run = 0; run < 6; ++run) {
        records.push_back(passed_record(10000, 0.5, 0.25));
        records.push_back(passed_record(15000, 98765.5 + run, 4321.5 + 1000 * run));
    }
    const std::vector<std::string> lines = lines_of(text_table_of(samples_of(records, {2, false})));
    ASSERT_GE(lines.size(), 5u);
    const std::string& headings = lines[2];
    const std::string& usual = lines[3];
    const std::string& wide = lines[4];
    EXPECT_EQ(wide, "   15000     6     0 98768.000000 6821.500000  14.56 [10.60, 22.85]   38.1"
                    "        6");
    // Every column ends under its heading, as in a table of usual values,
    // where the last headings reach two past their columns.
    EXPECT_EQ(usual.size(), wide.size());
    EXPECT_EQ(headings.size(), wide.size() + 2);
    for (const char* end_of : {"sequential", "parallel", "iqr %"}) {
        const std::size_t end = headings.find(end_of) + std::string(end_of).size();
        const std::size_t shift = std::string(end_of) == "iqr %" ? 2 : 0;
        for (const std::string* row : {&usual, &wide}) {
            EXPECT_NE((*row)[end - shift - 1], ' ') << end_of << '\n' << headings << '\n' << *row;
            EXPECT_EQ((*row)[end - shift], ' ') << end_of << '\n' << headings << '\n' << *row;
        }
    }
}

}  // namespace
