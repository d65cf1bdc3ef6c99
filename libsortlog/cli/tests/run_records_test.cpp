// runs.jsonl beside a log, as sortlog reads it: the ideal its runs were
// given, the contended runs' entries suspect, and nothing used where its
// records cannot be matched to the log's runs.
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "libsortlog/cli/exit_status.h"
#include "libsortlog/model/ideal.h"
#include "tests/log_text.h"
#include "tests/sortlog/scratch_directory.h"

namespace {

using sortlog_run_records = sortlog_in_scratch_directory;

// A run of the series' first two sizes, speedup 2.
std::string run_text() { return passing_record(10000) + passing_record(15000); }

std::string record(int records, const std::string& others_cpu, const std::string& cpus = "0,1,2,3") {
    return "{\"round\":1,\"wall_seconds\":3.000,\"cpus\":[" + cpus + "],\"others_cpu\":" +
           others_cpu + ",\"status\":0,\"records\":" + std::to_string(records) + "}\n";
}

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The output with each wrapped note joined again.
std::string unwrapped(std::string text) {
    for (std::size_t at = text.find("\n  "); at != std::string::npos; at = text.find("\n  ", at)) {
        text.replace(at, 3, " ");
    }
    return text;
}

TEST_F(sortlog_run_records, mark_contended_runs_from_the_threshold_on_and_give_the_ideal) {
    const std::string this_machine = ideal_statement(default_ideal());
    const std::string from_records = "ideal 4: the CPUs its runs were given (runs.jsonl)";
    const std::string not_used = "runs.jsonl beside the log is not used: it records ";
    const struct {
        const char* name;
        std::string runs;  // runs.jsonl
        std::vector<std::string> arguments;
        std::string ideal;
        std::vector<std::string> shown;
        std::vector<std::string> not_shown;
    } cases[] = {
        {"at the threshold and just under it", record(2, "0.500") + record(2, "0.499"), {},
         from_records,
         {"1 of 2 runs was contended: other processes used 0.5 CPUs or more during it",
          "run 1, size 10000: contended", "run 1, size 15000: contended"},
         {"run 2, size", "Warning: every run"}},
        {"every run contended, agreeing with each other", record(2, "0.9") + record(2, "1.5"), {},
         from_records,
         {"Warning: every run was contended: other processes used 0.5 CPUs or more during "
          "each (runs.jsonl).",
          "run 2, size 15000: contended"},
         {}},
        // A run that added no record (not started, silent) matches no run.
        {"a torn last line and a run without records",
         record(2, "0.1") + record(0, "0.9") + record(2, "0.2") + "{\"round\":4,\"rec", {},
         from_records,
         {"runs.jsonl beside the log: 1 line is no run record, skipped (line 4)."},
         {"contended"}},
        {"one record more than the log's runs",
         record(2, "0.9") + record(2, "0.9") + record(2, "0.9"), {}, this_machine,
         {not_used + "3 runs that added records, the log holds 2 runs."},
         {"contended", "runs.jsonl)"}},
        {"one record fewer", record(2, "0.9"), {}, this_machine,
         {not_used + "1 run that added records, the log holds 2 runs."},
         {"contended"}},
        {"--threads given", record(2, "0.9") + record(2, "0.1"), {"--threads", "8"},
         "ideal 8: --threads",
         {"run 1, size 10000: contended"},
         {"run 2, size"}},
        // The records know the log's machine: speedups above their ideal are
        // suspect, not signs of a machine with more threads.
        {"one CPU, most speedups above it", record(2, "0.1", "3") + record(2, "0.1", "3"), {},
         "ideal 1: the CPUs its runs were given (runs.jsonl)",
         {"run 2, size 15000: speedup 2.00 above the ideal 1"},
         {"contended", "most speedups exceed it"}},
        {"masks of different sizes", record(2, "0.1", "0") + record(2, "0.1", "0,1"), {},
         this_machine, {}, {"contended", "runs.jsonl"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write("test log.txt", run_text() + run_text());
        write("runs.jsonl", c.runs);
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.end(), {"--runs", "test log.txt"});
        ASSERT_EQ(run(arguments), sortlog_done) << err_.str();
        EXPECT_TRUE(has(out_.str(), c.ideal + '\n')) << out_.str();
        const std::string out = unwrapped(out_.str());
        for (const std::string& text : c.shown) EXPECT_TRUE(has(out, text)) << text << '\n' << out;
        for (const std::string& text : c.not_shown) EXPECT_FALSE(has(out, text)) << text << '\n' << out;
        EXPECT_EQ(err_.str(), "");
    }
}

// A log in another directory is matched with the runs.jsonl beside it, not
// the working directory's; the baseline of a comparison with its own.
TEST_F(sortlog_run_records, each_log_reads_the_records_beside_it) {
    std::filesystem::create_directories("a");
    std::filesystem::create_directories("b");
    write("a/test log.txt", run_text() + run_text());
    write("a/runs.jsonl", record(2, "0.9", "0") + record(2, "0.9", "0"));
    write("b/test log.txt", run_text() + run_text());
    write("b/runs.jsonl", record(2, "0.1", "0,1,2"));
    write("runs.jsonl", record(2, "0.9", "0,1,2") + record(2, "0.9", "0,1,2"));
    ASSERT_EQ(run({"--compare", "a/test log.txt", "b/test log.txt"}), sortlog_done) << err_.str();
    const std::string out = out_.str();
    EXPECT_TRUE(has(out, "baseline: ideal 1: the CPUs its runs were given (runs.jsonl)")) << out;
    EXPECT_FALSE(has(out, "ideal 3")) << out;
    EXPECT_TRUE(has(out, "baseline: 4 of 4 entries (100.0 %) are suspect")) << out;
    EXPECT_TRUE(has(unwrapped(out), "baseline: Warning: every run was contended")) << out;
    EXPECT_TRUE(has(unwrapped(out), "log: runs.jsonl beside the log is not used")) << out;
}

// Two logs of one sortrun session pair their runs by round: the change is
// the mean of each round's difference of the logarithms, with a one-sample
// t interval. Here the speedups drift from round to round by far more than
// the log gains in each, so that only the pairing sees the change. Else,
// Welch's interval as without records.
class sortlog_paired_by_round : public sortlog_run_records {
protected:
    // Each round's speedups at the series' first two sizes.
    static std::string log_of(const std::vector<std::pair<double, double>>& speedups) {
        std::string text;
        for (const auto& [first, second] : speedups) {
            text += passing_record(10000, 1.0, 1.0 / first, first) +
                    passing_record(15000, 1.0, 1.0 / second, second);
        }
        return text;
    }
    static std::string paired_record(const std::string& session, int round) {
        return "{\"round\":" + std::to_string(round) +
               (session.empty() ? "" : ",\"session\":\"" + session + '"') +
               ",\"cpus\":[0,1],\"others_cpu\":0.1,\"records\":2}\n";
    }
    static std::string records_of(const std::string& session, const std::vector<int>& rounds) {
        std::string text;
        for (const int r : rounds) text += paired_record(session, r);
        return text;
    }
    // The CSV's rows: size, then the fields.
    static std::vector<std::vector<std::string>> rows_of(const std::string& csv) {
        std::vector<std::vector<std::string>> rows;
        std::istringstream in(csv);
        std::string line;
        std::getline(in, line);
        while (std::getline(in, line)) {
            std::vector<std::string> fields;
            std::istringstream cells(line);
            std::string cell;
            while (std::getline(cells, cell, ',')) fields.push_back(cell);
            rows.push_back(fields);
        }
        return rows;
    }
    void write_logs(const std::string& baseline_records, const std::string& log_records) {
        std::filesystem::create_directories("a");
        std::filesystem::create_directories("b");
        write("a/test log.txt", log_of({{2.0, 3.0}, {1.6, 2.5}, {2.4, 3.5}, {1.8, 2.8}}));
        write("b/test log.txt", log_of({{2.1, 3.2}, {1.7, 2.6}, {2.5, 3.6}, {1.9, 3.0}}));
        write("a/runs.jsonl", baseline_records);
        write("b/runs.jsonl", log_records);
    }
};

TEST_F(sortlog_paired_by_round, pairs_the_runs_of_one_session_by_round) {
    // scipy.stats.ttest_rel(log, base) on the logarithms, its
    // confidence_interval at 1 - 0.05 / 2 per size and 0.95 for the headline
    // (each round's mean over both sizes), exp(x) - 1.
    write_logs(records_of("S/1", {1, 2, 3, 4}), records_of("S/1", {1, 2, 3, 4}));
    ASSERT_EQ(run({"--compare", "a/test log.txt", "b/test log.txt", "--csv"}), sortlog_done)
        << err_.str();
    const auto rows = rows_of(out_.str());
    ASSERT_EQ(rows.size(), 19U) << out_.str();
    const struct {
        std::size_t row;
        double change, low, high, p;
        const char* verdict;
    } expected[] = {
        {0, 0.052402873329650435, 0.03415409658454231, 0.07097366964011413,
         0.0011871117391870048, "higher"},
        {1, 0.05151370063532749, 0.009127657406880681, 0.09568007031442419,
         0.014586731916099811, "within_noise"},
        {18, 0.051958193035309026, 0.0324300690232754, 0.07185568601369806,
         0.003302209156682585, "higher"},
    };
    for (const auto& e : expected) {
        const std::vector<std::string>& r = rows[e.row];
        SCOPED_TRACE(r[0]);
        EXPECT_NEAR(std::stod(r[5]), e.change, 1e-6);
        EXPECT_NEAR(std::stod(r[6]), e.low, 1e-6);
        EXPECT_NEAR(std::stod(r[7]), e.high, 1e-6);
        EXPECT_NEAR(std::stod(r[8]), e.p, 1e-4);
        EXPECT_EQ(r[12], e.verdict);
    }
    ASSERT_EQ(run({"--compare", "a/test log.txt", "b/test log.txt"}), sortlog_done);
    const std::string text = unwrapped(out_.str());
    EXPECT_TRUE(has(text, "paired by round: mean of each round's difference of the logarithms"))
        << text;
    EXPECT_TRUE(has(text, "p: two-sided paired t test (paired by round)")) << text;

    // The rounds needed rest on the spread within rounds, which leaves the
    // rounds' drift out: far fewer than the runs the same logs unpaired need.
    const auto needed = [](const std::string& shown, const std::string& unit) {
        std::smatch m;
        const std::regex line("needs (about|over) ([0-9]+) " + unit);
        return std::regex_search(shown, m, line) ? std::stoi(m[2]) : -1;
    };
    const int rounds = needed(text, "rounds, paired, at the spread seen within rounds");
    write_logs("", "");
    ASSERT_EQ(run({"--compare", "a/test log.txt", "b/test log.txt"}), sortlog_done);
    const int runs = needed(unwrapped(out_.str()), "runs in each log at the spread seen");
    EXPECT_GT(rounds, 1) << text;
    EXPECT_GT(runs, 10 * rounds) << out_.str();
}

TEST_F(sortlog_paired_by_round, keeps_welch_unless_every_run_pairs_in_one_session) {
    // The changes, intervals, p-values and verdicts (the ideals come from
    // the records, where they are used).
    const auto estimates = [](const std::string& csv) {
        std::vector<std::vector<std::string>> rows = rows_of(csv);
        for (auto& r : rows) r = std::vector<std::string>(r.begin() + 5, r.begin() + 13);
        return rows;
    };
    write_logs("", "");
    ASSERT_EQ(run({"--compare", "a/test log.txt", "b/test log.txt", "--csv"}), sortlog_done);
    const auto welch = estimates(out_.str());
    EXPECT_EQ(welch[18][7], "inconclusive") << out_.str();
    const struct {
        const char* name;
        std::string baseline;
        std::string log;
    } cases[] = {
        {"other sessions", records_of("S/1", {1, 2, 3, 4}), records_of("S/2", {1, 2, 3, 4})},
        {"no session", records_of("", {1, 2, 3, 4}), records_of("", {1, 2, 3, 4})},
        {"a session missing in one record", records_of("S/1", {1, 2, 3, 4}),
         records_of("S/1", {1, 2, 3}) + paired_record("", 4)},
        {"a round twice in a log", records_of("S/1", {1, 2, 3, 4}), records_of("S/1", {1, 2, 2, 4})},
        {"a round only in one log", records_of("S/1", {1, 2, 3, 4}), records_of("S/1", {1, 2, 3, 5})},
        {"records not matched to the runs", records_of("S/1", {1, 2, 3, 4}),
         records_of("S/1", {1, 2, 3})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_logs(c.baseline, c.log);
        ASSERT_EQ(run({"--compare", "a/test log.txt", "b/test log.txt", "--csv"}), sortlog_done);
        EXPECT_EQ(estimates(out_.str()), welch);
        ASSERT_EQ(run({"--compare", "a/test log.txt", "b/test log.txt"}), sortlog_done);
        EXPECT_FALSE(has(out_.str(), "paired")) << out_.str();
        EXPECT_TRUE(has(out_.str(), "Welch interval")) << out_.str();
    }
}

}  // namespace
