#include "libsortlog/model/suspects.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "common/series.h"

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
        // With no noise known, the least: 2 x exp(2.5 x 0.01) = 2.0506.
        {"under the least noise's bound", {{2.05, 1.0}}, 2, no_ratio, no_ratio, false},
        {"over it", {{2.051, 1.0}}, 2, no_ratio, no_ratio, true},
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
        const suspicion& judged = at.passing[0].suspect;
        const time_ratios s = time_ratios_at(at)[0];
        // The ratios of an entry they make suspect are kept for the listing.
        const time_ratios kept = ratios_of(at, at.passing[0]);
        const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
        const bool slow = judged.slow_sequential || judged.slow_parallel;
        EXPECT_TRUE(same(kept.sequential, slow ? s.sequential : no_ratio));
        EXPECT_TRUE(same(kept.parallel, slow ? s.parallel : no_ratio));
        if (std::isnan(c.sequential_ratio)) {
            EXPECT_TRUE(std::isnan(s.sequential)) << s.sequential;
        } else {
            EXPECT_DOUBLE_EQ(s.sequential, c.sequential_ratio);
        }
        if (std::isnan(c.parallel_ratio)) {
            EXPECT_TRUE(std::isnan(s.parallel)) << s.parallel;
        } else {
            EXPECT_DOUBLE_EQ(s.parallel, c.parallel_ratio);
        }
        EXPECT_EQ(is_suspect(judged), c.suspect);
        // The others are steady: none of them is suspect.
        for (std::size_t i = 1; i < at.passing.size(); ++i) {
            EXPECT_FALSE(is_suspect(at.passing[i].suspect)) << i;
        }
    }
}

TEST(above_ideal_bound, allows_the_logs_own_noise_and_never_less_than_the_least) {
    // Logarithms 0, 0.1, 0.2 at 10000 and 0, 0.06 at 15000: distances from
    // their size's median 0.1, 0, 0.1, 0.03, 0.03, whose median is 0.03. The
    // lone entry at 22500 has no median to stray from.
    std::vector<log_record> records;
    for (const auto& [size, log_speedup] : {std::pair{10000, 0.0}, {15000, 0.0}, {22500, 5.0},
                                            {10000, 0.1}, {15000, 0.06}, {10000, 0.2}}) {
        records.push_back(passed_record(size, std::exp(log_speedup), 1.0));
    }
    EXPECT_NEAR(log_speedup_noise(samples_of(records)), 1.4826 * 0.03, 1e-12);
    EXPECT_TRUE(std::isnan(log_speedup_noise(samples_of({passed_record(10000, 2, 1)}))));

    EXPECT_DOUBLE_EQ(above_ideal_bound(2, 0.04), 2 * std::exp(0.1));
    EXPECT_DOUBLE_EQ(above_ideal_bound(2, 0.005), 2 * std::exp(0.025));  // the least
    EXPECT_DOUBLE_EQ(above_ideal_bound(2, std::nan("")), 2 * std::exp(0.025));
    EXPECT_EQ(above_ideal_bound(0, 0.04), std::numeric_limits<double>::infinity());
}

TEST(judge_samples, calls_a_quiet_log_near_its_ideal_quiet) {
    // Ten runs whose speedups at every size lie at the ten deciles of a
    // log-normal spread around a centre: the 1.96 of a quiet 2-CPU machine
    // (2 % spread, one entry in six above 2) and the 1.0 of a log made on one
    // CPU (5 %, half above 1). Neither has a suspect entry; a busy machine's
    // serial sort that lost a quarter of its CPU does.
    const double deciles[] = {-1.645, -1.036, -0.674, -0.385, -0.126,
                              0.126,  0.385,  0.674,  1.036,  1.645};
    struct quiet_case {
        const char* name;
        double centre;
        double spread;
        unsigned ideal;
    };
    for (const quiet_case& c : {quiet_case{"1.96 against 2", 1.96, 0.02, 2},
                                quiet_case{"1.0 against 1", 1.0, 0.05, 1}}) {
        SCOPED_TRACE(c.name);
        std::vector<log_record> records;
        std::size_t above = 0;
        for (std::size_t run = 0; run < 10; ++run) {
            for (std::size_t i = 0; i < series_sizes().size(); ++i) {
                const double speedup = c.centre * std::exp(c.spread * deciles[(run + i) % 10]);
                above += speedup > c.ideal ? 1 : 0;
                records.push_back(passed_record(series_sizes()[i], speedup, 1.0));
            }
        }
        EXPECT_GE(above, 18u);  // the old rule called each of these suspect
        const log_samples quiet = samples_of(records, {c.ideal, true});
        EXPECT_EQ(share_of_suspects(quiet).suspects, 0u);
        EXPECT_FALSE(worth_a_warning(share_of_suspects(quiet)));

        records[5].sequential_seconds = records[5].speedup / 0.75;
        records[5].speedup = records[5].sequential_seconds;
        EXPECT_EQ(share_of_suspects(samples_of(records, {c.ideal, false})).suspects, 1u);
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
    EXPECT_EQ(suspicion_text(at.passing[0], ratios_of(at, at.passing[0]), 2),
              "sequential time 3.25 \u00D7 the others' median; speedup 6.50 above the ideal 2");
    EXPECT_EQ(suspicion_text(at.passing[1], ratios_of(at, at.passing[1]), 2), "");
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
       are_few_in_a_real_idle_log_and_every_speedup_beyond_its_noise_when_busy) {
    // Idle: 3 of the 180 entries, the speedups beyond what the log's noise
    // allows above the ideal (2.16), one of them a serial sort 1.55 times the
    // others' median; its 2.01 at 1946160 is within the noise.
    ASSERT_EQ(run({"--threads", "2", "--runs", real_log("idle.txt")}), sortlog_done) << err_.str();
    EXPECT_EQ(suspect_lines(out_.str()),
              (std::vector<std::string>{
                  "run 1, size 576640: speedup 2.19 above the ideal 2",
                  "run 4, size 113905: sequential time 1.55 \u00D7 the others' median; speedup "
                  "2.82 above the ideal 2",
                  "run 6, size 10000: speedup 2.33 above the ideal 2"}));

    // Busy: 17 of 180 and no warning yet. Of the four speedups above the
    // ideal, the three beyond the busy log's wider noise (2.47) are named for
    // it; the fourth, 2.02, is not, though its serial sort was 1.33 times the
    // others'.
    ASSERT_EQ(run({"--threads", "2", "--runs", real_log("busy.txt")}), sortlog_done);
    const std::string busy = out_.str();
    const std::vector<std::string> named = suspect_lines(busy);
    EXPECT_EQ(named.size(), 17u) << busy;
    ASSERT_EQ(run({"--csv", real_log("busy.txt")}), sortlog_done);
    std::istringstream rows(out_.str());
    std::vector<std::string> above;
    for (std::string row; std::getline(rows, row);) {
        std::vector<std::string> f;
        std::istringstream cells(row);
        for (std::string cell; std::getline(cells, cell, ',');) f.push_back(cell);
        if (f.size() < 7 || f[3] != "passed" || std::stod(f[6]) <= 2) continue;
        const std::string entry = "run " + f[0] + ", size " + f[2] + ": ";
        const bool named_above =
            std::any_of(named.begin(), named.end(), [&entry](const std::string& line) {
                return line.rfind(entry, 0) == 0 &&
                       line.find("above the ideal 2") != std::string::npos;
            });
        above.push_back(entry + (named_above ? "named" : "not named"));
    }
    EXPECT_EQ(above, (std::vector<std::string>{"run 1, size 75937: named",
                                               "run 2, size 113905: named",
                                               "run 7, size 75937: named",
                                               "run 10, size 170857: not named"}));
    EXPECT_EQ(busy.find("Warning"), std::string::npos) << busy;
}

}  // namespace
