#include "libsortlog/model/suspects.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/sortlog/made_up_logs.h"
#include "tests/sortlog/records.h"
#include "tests/sortlog/scratch_directory.h"

namespace {

// The entries of one size, one run each, with these times.
size_samples size_with_times(const std::vector<std::pair<double, double>>& times) {
    std::vector<log_record> records;
    for (const auto& [sequential, parallel] : times) {
        records.push_back(passed_record(10000, sequential, parallel));
    }
    return samples_of(records).sizes[0];
}

TEST(judge_entries, finds_a_slow_sort_against_the_others_and_a_speedup_above_the_ideal) {
    struct judge_case {
        const char* name;
        std::vector<std::pair<double, double>> times;  // the first entry is judged
        unsigned ideal;
        double sequential_ratio;  // NaN: no ratio
        double parallel_ratio;
        bool suspect;
    };
    const double no_ratio = std::nan("");
    const std::vector<judge_case> cases{
        {"serial sort 1.6 times the others' median",
         {{1.6, 0.5}, {0.9, 0.5}, {1.0, 0.5}, {1.1, 0.5}, {1.0, 0.6}},
         0,
         1.6,
         1.0,
         true},
        {"parallel sort 1.5 times: not over the threshold",
         {{1.0, 0.75}, {0.9, 0.5}, {1.0, 0.5}, {1.1, 0.5}, {1.0, 0.5}},
         0,
         1.0,
         1.5,
         false},
        {"parallel sort 2.77 times, the others' median of an even count",
         {{1.0, 1.385}, {1.0, 0.4}, {1.0, 0.5}, {1.0, 0.6}, {1.0, 0.5}, {1.0, 0.5}, {1.0, 0.6}},
         0,
         1.0,
         2.77,
         true},
        // The others' middle two differ: their mean, neither of them, is the
        // median (either alone would put 1.6 over the threshold or further
        // under it).
        {"serial sort 1.6 over the others' 1.0, 1.0, 1.2, 1.3: their median is 1.1",
         {{1.6, 0.5}, {1.0, 0.5}, {1.2, 0.5}, {1.3, 0.5}, {1.0, 0.5}},
         0,
         16.0 / 11,
         1.0,
         false},
        {"an odd count of others: their middle one",
         {{1.6, 0.5}, {1.0, 0.5}, {1.2, 0.5}, {0.9, 0.5}, {1.3, 0.5}, {1.4, 0.5}},
         0,
         1.6 / 1.2,
         1.0,
         false},
        {"the judged entry between the others' middle two, left out of their median",
         {{1.1, 0.5}, {1.0, 0.5}, {1.2, 0.5}, {1.3, 0.5}, {1.0, 0.5}},
         0,
         1.0,
         1.0,
         false},
        // 33 us over 22 us: 3.3e-5 / 2.2e-5 is above 1.5 in binary fractions.
        {"exactly 1.5 times in the log's microseconds is not over it",
         {{0.000033, 0.5}, {0.000022, 0.5}, {0.000021, 0.5}, {0.000023, 0.5}, {0.000022, 0.5}},
         0,
         1.5,
         1.0,
         false},
        {"a microsecond more is",
         {{0.000034, 0.5}, {0.000022, 0.5}, {0.000021, 0.5}, {0.000023, 0.5}, {0.000022, 0.5}},
         0,
         34.0 / 22,
         1.0,
         true},
        {"four runs are too few to judge the times",
         {{3.0, 0.5}, {1.0, 0.5}, {1.0, 0.5}, {1.0, 0.5}},
         8,
         no_ratio,
         no_ratio,
         false},
        {"a speedup above the ideal, at any count", {{3.0, 1.0}}, 2, no_ratio, no_ratio, true},
        {"equal to the ideal is not above it", {{2.0, 1.0}}, 2, no_ratio, no_ratio, false},
        {"no ideal known", {{30.0, 1.0}}, 0, no_ratio, no_ratio, false},
        {"others' median of zero times makes no ratio",
         {{1.0, 0.5}, {0.0, 0.5}, {0.0, 0.5}, {0.0, 0.5}, {0.0, 0.5}},
         0,
         no_ratio,
         1.0,
         false},
    };
    for (const judge_case& c : cases) {
        SCOPED_TRACE(c.name);
        size_samples at = size_with_times(c.times);
        judge_entries(at, c.ideal);
        const suspicion& s = at.passing[0].suspect;
        if (std::isnan(c.sequential_ratio)) {
            EXPECT_TRUE(std::isnan(s.sequential_ratio)) << s.sequential_ratio;
        } else {
            EXPECT_DOUBLE_EQ(s.sequential_ratio, c.sequential_ratio);
        }
        if (std::isnan(c.parallel_ratio)) {
            EXPECT_TRUE(std::isnan(s.parallel_ratio)) << s.parallel_ratio;
        } else {
            EXPECT_DOUBLE_EQ(s.parallel_ratio, c.parallel_ratio);
        }
        EXPECT_EQ(is_suspect(s), c.suspect);
        // The others are steady: none of them is suspect.
        for (std::size_t i = 1; i < at.passing.size(); ++i) {
            EXPECT_FALSE(is_suspect(at.passing[i].suspect)) << i;
        }
    }
}

TEST(most_above_ideal, takes_over_half_of_every_entry_set_aside_ones_included) {
    struct share_case {
        const char* name;
        std::vector<double> speedups;  // one run each, at 10000
        sample_rules rules;
        unsigned ideal;
        bool most;
    };
    const share_case cases[] = {
        {"exactly half above is not most", {3.0, 1.0, 3.0, 1.5}, {}, 2, false},
        {"one more than half is", {3.0, 1.0, 3.0}, {}, 2, true},
        {"equal to the ideal is not above it", {3.0, 2.0}, {}, 2, false},
        {"the entries set aside as suspect still count", {3.0, 3.0, 1.0}, {2, true}, 2, true},
        {"no ideal: nothing is above it", {3.0, 3.0, 3.0}, {}, 0, false},
    };
    for (const share_case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<log_record> records;
        for (const double speedup : c.speedups) records.push_back(passed_record(10000, speedup, 1.0));
        EXPECT_EQ(most_above_ideal(samples_of(records, c.rules), c.ideal), c.most);
    }
}

TEST(suspicion_text, says_which_sort_was_slow_and_by_how_much) {
    size_samples at =
        size_with_times({{3.25, 0.5}, {1.0, 0.5}, {1.0, 0.5}, {1.0, 0.5}, {1.0, 0.5}});
    judge_entries(at, 2);
    EXPECT_EQ(suspicion_text(at.passing[0], 2),
              "sequential time 3.25 \u00D7 the others' median; speedup 6.50 above the ideal 2");
    EXPECT_EQ(suspicion_text(at.passing[1], 2), "");
    EXPECT_EQ(suspect_share_text({4, 180}), "4 of 180 entries (2.2 %) are suspect");
    EXPECT_EQ(suspect_share_text({19, 180}),
              "19 of 180 entries (10.6 %) are suspect, over 10 %: a busy machine");
    EXPECT_EQ(suspect_share_text({1, 1}),
              "1 of 1 entry (100.0 %) is suspect, over 10 %: a busy machine");
    EXPECT_EQ(suspect_share_text({0, 0}), "0 of 0 entries (0.0 %) are suspect");
}

// The lines of the text that name suspect entries ("run 4, size 113905: ...").
std::vector<std::string> suspect_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("run ", 0) == 0 && line.find(", size ") != std::string::npos) {
            lines.push_back(line);
        }
    }
    return lines;
}

// The table's row of each size of the series, in order; empty where there is none.
std::vector<std::string> table_rows(const std::string& text) {
    std::vector<std::string> rows;
    for (const int size : series_sizes()) {
        const std::string start = std::to_string(size);
        const std::size_t at = text.find('\n' + std::string(8 - start.size(), ' ') + start + ' ');
        rows.push_back(
            at == std::string::npos ? "" : text.substr(at + 1, text.find('\n', at + 1) - at - 1));
    }
    return rows;
}

using suspect_entries_in_a_log = sortlog_in_scratch_directory;

TEST_F(suspect_entries_in_a_log, one_tripled_serial_time_is_the_one_suspect_and_excluded_alone) {
    write("log.txt", make_ten_runs(4, 384427).log);
    ASSERT_EQ(run({"--threads", "4", "log.txt"}), sortlog_done) << err_.str();
    const std::string kept = out_.str();
    const std::vector<std::string> named = suspect_lines(kept);
    ASSERT_EQ(named.size(), 1u) << kept;
    EXPECT_EQ(named[0].rfind("run 4, size 384427: sequential time 3.", 0), 0u) << named[0];
    EXPECT_NE(kept.find("\n1 suspect entry:\n"), std::string::npos) << kept;

    ASSERT_EQ(run({"--threads", "4", "--exclude-suspect", "log.txt"}), sortlog_done);
    const std::string excluded = out_.str();
    EXPECT_NE(excluded.find("\n1 suspect entry, left out of every figure:\nrun 4, size 384427"),
              std::string::npos)
        << excluded;
    const std::vector<std::string> before = table_rows(kept);
    const std::vector<std::string> after = table_rows(excluded);
    for (std::size_t i = 0; i < before.size(); ++i) {
        ASSERT_FALSE(before[i].empty()) << i;
        if (series_sizes()[i] == 384427) {
            EXPECT_NE(after[i], before[i]);
            EXPECT_EQ(after[i].substr(0, 20), "  384427     9     0") << after[i];
        } else {
            EXPECT_EQ(after[i], before[i]);
        }
    }
}

// Real logs of 10 velmora runs each from a shared 2-CPU machine: one made
// while it was idle, one while a shell loop kept its other CPU busy.
std::string real_log(const std::string& name) { return std::string(REAL_LOGS_DIR) + '/' + name; }

TEST_F(suspect_entries_in_a_log,
       are_few_in_a_real_idle_log_and_every_one_above_the_ideal_when_busy) {
    // Idle: at most about 2 % of the 180 entries: the four above the ideal,
    // one of them a serial sort 1.55 times the others' median.
    ASSERT_EQ(run({"--threads", "2", "--runs", real_log("idle.txt")}), sortlog_done) << err_.str();
    EXPECT_EQ(suspect_lines(out_.str()),
              (std::vector<std::string>{
                  "run 1, size 576640: speedup 2.19 above the ideal 2",
                  "run 4, size 113905: sequential time 1.55 \u00D7 the others' median; speedup "
                  "2.82 above the ideal 2",
                  "run 6, size 10000: speedup 2.33 above the ideal 2",
                  "run 6, size 1946160: speedup 2.01 above the ideal 2"}));

    // Busy: 17 of 180, every entry above the ideal among them, three of the
    // four also by a serial time, and no warning yet.
    ASSERT_EQ(run({"--threads", "2", "--runs", real_log("busy.txt")}), sortlog_done);
    const std::string busy = out_.str();
    const std::vector<std::string> named = suspect_lines(busy);
    EXPECT_EQ(named.size(), 17u) << busy;
    ASSERT_EQ(run({"--csv", real_log("busy.txt")}), sortlog_done);
    std::istringstream rows(out_.str());
    int above = 0;
    for (std::string row; std::getline(rows, row);) {
        std::vector<std::string> f;
        std::istringstream cells(row);
        for (std::string cell; std::getline(cells, cell, ',');) f.push_back(cell);
        if (f.size() < 7 || f[3] != "passed" || std::stod(f[6]) <= 2) continue;
        ++above;
        const std::string entry = "run " + f[0] + ", size " + f[2] + ": ";
        EXPECT_TRUE(std::any_of(named.begin(), named.end(), [&entry](const std::string& line) {
            return line.rfind(entry, 0) == 0 && line.find("above the ideal 2") != std::string::npos;
        })) << entry;
    }
    EXPECT_EQ(above, 4);
    EXPECT_EQ(busy.find("Warning"), std::string::npos) << busy;
}

}  // namespace
