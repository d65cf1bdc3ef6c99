// Every output of sortlog counts the same entries at each size, also when
// the log holds damaged entries, and the same runs where runs overlapped.

#include <algorithm>
#include <cmath>
#include <limits>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/series.h"
#include "tests/log_text.h"
#include "tests/sortlog/scratch_directory.h"

namespace {

// The sizes the log reaches, the first three of the series.
const std::vector<std::string> log_sizes{"10000", "15000", "22500"};
constexpr int sizes_in_log = 3;

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> fields_of(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
    return fields;
}

int index_of_size(const std::string& size) {
    const auto found = std::find(log_sizes.begin(), log_sizes.end(), size);
    return found == log_sizes.end() ? -1 : static_cast<int>(found - log_sizes.begin());
}

// The texts of the chart's <text> elements inside the group that starts at tag.
std::vector<std::string> texts_in_group(const std::string& svg, const std::string& tag) {
    std::vector<std::string> texts;
    const std::size_t begin = svg.find(tag);
    if (begin == std::string::npos) return texts;
    const std::string group = svg.substr(begin, svg.find("</g>", begin) - begin);
    const std::regex text_element("<text[^>]*>([^<]*)</text>");
    for (auto it = std::sregex_iterator(group.begin(), group.end(), text_element);
         it != std::sregex_iterator(); ++it) {
        texts.push_back((*it)[1].str());
    }
    return texts;
}

class outputs_agree : public sortlog_in_scratch_directory {
protected:
    // Five runs of the first three sizes: run 2 has speedup inf at 10000,
    // run 4 NaN at 15000, run 3 fails at 22500 and run 5 stops after 10000.
    void SetUp() override {
        const double inf = std::numeric_limits<double>::infinity();
        std::string log;
        const auto add_run = [&log](int sizes, double speedup_at_10000, double speedup_at_15000) {
            const double speedups[] = {speedup_at_10000, speedup_at_15000, 1.75};
            const int series[] = {10000, 15000, 22500};
            for (int i = 0; i < sizes; ++i) {
                log += passing_record(series[i], 0.5, 0.25, speedups[i]);
            }
        };
        add_run(3, 2.0, 1.9);
        add_run(3, inf, 1.8);
        add_run(2, 2.1, 1.7);
        log += failure_record(tessik_failure_forms.serial, 9);
        add_run(3, 1.9, std::nan(""));
        add_run(1, 2.2, 0);
        write("log.txt", log);
    }

    // Passing entries and failures at each size, as the outputs count them.
    const std::vector<int> passing{4, 3, 3};
    const std::vector<int> failures{0, 0, 1};
};

TEST_F(outputs_agree, on_the_entries_of_each_size_leaving_out_the_damaged_ones) {
    ASSERT_EQ(run({"--runs", "log.txt"}), 0) << err_.str();
    EXPECT_EQ(err_.str(),
              "sortlog: log.txt:14: not a measurement (speedup inf); skipped\n"
              "sortlog: log.txt:41: not a measurement (speedup nan); skipped\n");
    const std::regex row(R"(^ +(\d+) +(\d+) +(\d+) .*)");
    std::vector<int> table_passing(sizes_in_log, -1);
    std::vector<int> table_failures(sizes_in_log, -1);
    int listed_entries = 0;
    for (const std::string& line : lines_of(out_.str())) {
        std::smatch m;
        if (std::regex_match(line, m, row) && index_of_size(m[1]) >= 0) {
            const auto i = static_cast<std::size_t>(index_of_size(m[1]));
            table_passing[i] = std::stoi(m[2]) - std::stoi(m[3]);
            table_failures[i] = std::stoi(m[3]);
        }
        if (std::regex_match(line, m, std::regex(R"(run \d+: (\d+) entr.*)"))) {
            listed_entries += std::stoi(m[1]);
        }
    }
    EXPECT_EQ(table_passing, passing) << out_.str();
    EXPECT_EQ(table_failures, failures);
    EXPECT_EQ(listed_entries, 4 + 3 + 3 + 1) << out_.str();
    EXPECT_NE(out_.str().find("run 2: 2 entries, 0 failures, speedup 1.75 at size 22500"),
              std::string::npos);

    ASSERT_EQ(run({"--csv", "log.txt"}), 0);
    std::vector<int> csv_passing(sizes_in_log);
    std::vector<int> csv_failures(sizes_in_log);
    for (const std::string& line : lines_of(out_.str())) {
        const std::vector<std::string> f = fields_of(line);
        if (f.size() < 4 || index_of_size(f[2]) < 0) continue;
        const auto i = static_cast<std::size_t>(index_of_size(f[2]));
        ++(f[3] == "passed" ? csv_passing : csv_failures)[i];
    }
    EXPECT_EQ(csv_passing, passing) << out_.str();
    EXPECT_EQ(csv_failures, failures);

    // The JSON has no failures: a repetition per passing entry and family.
    ASSERT_EQ(run({"--json", "log.txt"}), 0);
    for (std::size_t i = 0; i < passing.size(); ++i) {
        for (const std::string family : {"std_sort/", "tbb_parallel_sort/"}) {
            const std::string name = "\"name\": \"" + family + log_sizes[i];
            const std::string text = out_.str();
            int repetitions = 0;
            for (std::size_t at = text.find(name + '"'); at != std::string::npos;
                 at = text.find(name + '"', at + 1)) {
                ++repetitions;
            }
            EXPECT_EQ(repetitions, passing[i]) << name;
        }
    }

    // The log against itself: both sides count the passing runs and the failures.
    ASSERT_EQ(run({"--compare", "log.txt", "--csv", "log.txt"}), 0);
    const std::vector<std::string> rows = lines_of(out_.str());
    ASSERT_GT(rows.size(), static_cast<std::size_t>(sizes_in_log));
    for (std::size_t i = 0; i < passing.size(); ++i) {
        const std::vector<std::string> f = fields_of(rows[i + 1]);
        ASSERT_EQ(f.size(), 23u) << rows[i + 1];
        EXPECT_EQ(f[1], std::to_string(passing[i])) << rows[i + 1];
        EXPECT_EQ(f[3], std::to_string(passing[i])) << rows[i + 1];
        EXPECT_EQ(f[13], std::to_string(failures[i])) << rows[i + 1];
        EXPECT_EQ(f[14], std::to_string(failures[i])) << rows[i + 1];
    }
    ASSERT_EQ(run({"--compare", "log.txt", "log.txt"}), 0);
    EXPECT_NE(out_.str().find("\n   22500     3     3   1/1   0.0% [0.0%, 0.0%]"), std::string::npos)
        << out_.str();
}

using outputs_agree_on_suspects = sortlog_in_scratch_directory;

TEST_F(outputs_agree_on_suspects, leaving_them_out_of_every_output_alike) {
    // Six runs of two sizes; run 3's parallel sort at 15000 took three times
    // as long: with --exclude-suspect every output has 5 entries there.
    std::string log;
    for (int run = 1; run <= 6; ++run) {
        log += passing_record(10000, 0.5, 0.25 + run / 1000.0, 0.5 / (0.25 + run / 1000.0));
        const double parallel = run == 3 ? 0.75 : 0.26;
        log += passing_record(15000, 0.5, parallel, 0.5 / parallel);
    }
    write("log.txt", log);
    const std::vector<std::string> exclude{"--threads", "4", "--exclude-suspect"};
    const auto with = [&exclude](std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), exclude.begin(), exclude.end());
        return arguments;
    };

    ASSERT_EQ(run(with({"log.txt"})), 0) << err_.str();
    EXPECT_NE(out_.str().find("\n   15000     5     0 "), std::string::npos) << out_.str();
    EXPECT_NE(out_.str().find("\n   10000     6     0 "), std::string::npos) << out_.str();
    EXPECT_NE(out_.str().find("run 3: 1 entry, 0 failures"), std::string::npos) << out_.str();

    ASSERT_EQ(run({"--exclude-suspect", "--csv", "log.txt"}), 0);
    const std::string csv = out_.str();
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 1 + 11) << csv;
    EXPECT_EQ(csv.find("3,2,15000,"), std::string::npos) << csv;

    ASSERT_EQ(run(with({"--json", "log.txt"})), 0);
    const std::string json = out_.str();
    int repetitions = 0;
    for (std::size_t at = json.find("\"name\": \"std_sort/15000\""); at != std::string::npos;
         at = json.find("\"name\": \"std_sort/15000\"", at + 1)) {
        ++repetitions;
    }
    EXPECT_EQ(repetitions, 5) << json;

    ASSERT_EQ(run(with({"--compare", "log.txt", "--csv", "log.txt"})), 0);
    const std::vector<std::string> rows = lines_of(out_.str());
    ASSERT_GT(rows.size(), 2u);
    EXPECT_EQ(rows[2].rfind("15000,5,", 0), 0u) << rows[2];
    EXPECT_EQ(fields_of(rows[2])[3], "5") << rows[2];

    ASSERT_EQ(run(with({"--svg", "chart.svg", "log.txt"})), 0);
    EXPECT_EQ(texts_in_group(read("chart.svg"), "<g class=\"run-counts\""),
              (std::vector<std::string>{"runs", "6", "5"}));
}

TEST_F(outputs_agree, in_both_charts) {
    ASSERT_EQ(run({"--svg", "chart.svg", "log.txt"}), 0);
    const std::string chart = read("chart.svg");
    // As the table counts them: runs with an entry, failures among them.
    EXPECT_EQ(texts_in_group(chart, "<g class=\"run-counts\""),
              (std::vector<std::string>{"runs", "4", "3", "4"}));
    EXPECT_EQ(texts_in_group(chart, "<g class=\"failure-counts\""),
              (std::vector<std::string>{"failed", "0", "0", "1"}));

    // Each log's median goes through every size with samples, the one with the
    // infinite speedup too.
    ASSERT_EQ(run({"--compare", "log.txt", "--svg", "compare.svg", "log.txt"}), 0);
    const std::string compared = read("compare.svg");
    for (const char* log : {"<g class=\"baseline\"", "<g class=\"log\""}) {
        const std::size_t group = compared.find(log);
        ASSERT_NE(group, std::string::npos) << log;
        std::smatch m;
        const std::string rest = compared.substr(group);
        ASSERT_TRUE(
            std::regex_search(rest, m, std::regex("<path class=\"median\"[^>]* d=\"([^\"]*)\"")))
            << log;
        const std::string d = m[1];
        EXPECT_EQ(std::count(d.begin(), d.end(), ','), sizes_in_log) << d;
    }
}

class outputs_agree_after_an_overlap : public sortlog_in_scratch_directory {
protected:
    // Two runs, two more written at once record for record, then six runs:
    // the two at once are set apart, eight runs are told apart.
    void SetUp() override {
        std::string log;
        const auto add_run = [&log](double speedup) {
            for (const int size : series_sizes())
                log += passing_record(size, 1, 1 / speedup, speedup);
        };
        add_run(2.0);
        add_run(2.1);
        for (const int size : series_sizes()) {
            log += passing_record(size, 1, 0.5, 2.0) + passing_record(size, 1, 0.5, 2.0);
        }
        for (int run = 0; run < 6; ++run) add_run(2.0 + run / 100.0);
        write("log.txt", log);
    }

    const std::size_t sizes = series_sizes().size();
    // Each record is four lines after the log's leading empty line.
    const std::string first_set_apart = std::to_string(2 + 4 * 2 * sizes);
    const std::string last_set_apart = std::to_string(1 + 4 * 4 * sizes);
};

TEST_F(outputs_agree_after_an_overlap, on_the_runs_told_apart_before_and_after_it) {
    ASSERT_EQ(run({"--runs", "log.txt"}), 0) << err_.str();
    EXPECT_EQ(err_.str(), "sortlog: log.txt:" + first_set_apart + "-" + last_set_apart +
                              ": runs overlapped here (sizes out of the series' order): these "
                              "lines are set apart, runs are told apart before and after them\n");
    EXPECT_NE(out_.str().find("\n8 runs\nlines " + first_set_apart + " to " + last_set_apart +
                              " set apart: runs overlapped there; "),
              std::string::npos)
        << out_.str();
    // The first run after the lines set apart is run 3; every entry counts per size.
    EXPECT_NE(out_.str().find("\nrun 3: 18 entries, 0 failures, speedup 2.00 at size"),
              std::string::npos);
    EXPECT_NE(out_.str().find("\nrun 8: 18 entries, 0 failures, speedup 2.05 at size"),
              std::string::npos);
    EXPECT_TRUE(std::regex_search(out_.str(), std::regex("\n +10000 +10 +0 ")));

    // The CSV numbers the same eight runs, the entries set apart in none.
    ASSERT_EQ(run({"--csv", "log.txt"}), 0);
    std::vector<std::string> run_numbers;
    std::size_t in_no_run = 0;
    for (const std::string& line : lines_of(out_.str())) {
        const std::vector<std::string> f = fields_of(line);
        if (f.empty() || f[0] == "run") continue;
        if (f[0].empty()) {
            ++in_no_run;
        } else if (run_numbers.empty() || run_numbers.back() != f[0]) {
            run_numbers.push_back(f[0]);
        }
    }
    EXPECT_EQ(run_numbers, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8"}));
    EXPECT_EQ(in_no_run, 2 * sizes);

    // The JSON: a repetition index for the entries of the runs told apart alone.
    ASSERT_EQ(run({"--json", "log.txt"}), 0);
    const std::string json = out_.str();
    const std::string first_size = "\"run_name\": \"std_sort/10000\",\n";
    std::size_t entries = 0;
    std::size_t indexed = 0;
    for (std::size_t at = json.find(first_size); at != std::string::npos;
         at = json.find(first_size, at + 1)) {
        const std::size_t end = json.find('}', at);
        if (json.find("\"run_type\": \"iteration\"", at) > end) continue;
        ++entries;
        if (json.find("\"repetition_index\"", at) < end) ++indexed;
    }
    EXPECT_EQ(entries, 10u) << json;
    EXPECT_EQ(indexed, 8u);

    // The chart and the comparison count eight runs too.
    ASSERT_EQ(run({"--svg", "chart.svg", "log.txt"}), 0);
    EXPECT_NE(read("chart.svg").find(": 8 runs, 0 failed trials"), std::string::npos);
    ASSERT_EQ(run({"--compare", "log.txt", "log.txt"}), 0);
    EXPECT_TRUE(std::regex_search(out_.str(), std::regex("\n +all +8 +8 "))) << out_.str();
}

}  // namespace
