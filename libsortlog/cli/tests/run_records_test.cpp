// runs.jsonl beside a log, as sortlog reads it: the ideal its runs were
// given, the contended runs' entries suspect, and nothing used where its
// records cannot be matched to the log's runs.
#include <string>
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

}  // namespace
