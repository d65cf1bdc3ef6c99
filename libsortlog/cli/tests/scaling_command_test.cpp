// sortlog --scaling: each log's CPU count from its runs.jsonl or --threads,
// the logs it refuses, and the figures every output gives.
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "libsortlog/cli/exit_status.h"
#include "tests/log_text.h"
#include "tests/sortlog/scratch_directory.h"
#include "tests/sortlog/svg_reading.h"

namespace fs = std::filesystem;

namespace {

using sortlog_scaling = sortlog_in_scratch_directory;

// Tests sortlog --scaling by writing six-run logs at chosen parallel times into scratch
// directories, each optionally with a runs.jsonl that gives its runs CPU masks and contention,
// then running the command over several logs and checking the text, CSV, JSON, Markdown and SVG it
// prints. write_log builds both files before each call to run, and each test reads out_ and err_
// after it. The sequential time is always 1 s, so every speedup is 1/parallel and the expected
// figures can be worked out by hand. The last test lists the inputs the command refuses and the
// exact usage message it gives for each.
constexpr int runs = 6;

// A log of 6 runs in directory, each of sizes 10000 and 15000 at a parallel
// time of `parallel` s (sequential 1 s; `parallel_15000` at 15000, when
// given), and, unless cpus is empty, a runs.jsonl beside it giving each run
// those CPUs; the runs listed in `contended` shared their CPUs.
void write_log(const std::string& directory, double parallel, const std::vector<std::string>& cpus,
               double parallel_15000 = 0, const std::set<int>& contended = {}) {
    // create_directories does not fail on an existing directory, so a test can call write_log
    // again on the same directory to rewrite its log in place.
    fs::create_directories(directory);
    std::string log;
    std::string records;
    for (int run = 0; run < runs; ++run) {
        for (const int size : {10000, 15000}) {
            // The default parallel_15000 of 0 means size 15000 takes `parallel` too; only a
            // positive value overrides it, and only at 15000.
            const double p = size == 15000 && parallel_15000 > 0 ? parallel_15000 : parallel;
            // The fourth argument is 1/p, which with the 1 s sequential time is the speedup: p =
            // 0.625 gives 1.6.
            log += passing_record(size, 1.0, p, 1.0 / p);
        }
        // One record per run, with round run + 1 (rounds start at 1) and records 2 for the run's
        // two sizes.
        if (!cpus.empty()) {
            // Masks cycle by run modulo their count: {"[0,1]", "[0]"} gives runs 0, 2 and 4 two
            // CPUs and runs 1, 3 and 5 one, so the log has no single count. `contended` holds
            // 0-based run indexes, so {3} marks round 4 with others_cpu 1.0.
            records += "{\"round\":" + std::to_string(run + 1) + ",\"records\":2,\"cpus\":" +
                       cpus[static_cast<std::size_t>(run) % cpus.size()] + ",\"others_cpu\":" +
                       (contended.count(run) > 0 ? "1.0" : "0.0") + "}\n";
        }
    }
    write_file(directory + "/test log.txt", log);
    // With cpus empty no runs.jsonl is written, so the count must come from --threads.
    if (!records.empty()) write_file(directory + "/runs.jsonl", records);
}

TEST_F(sortlog_scaling, fits_the_serial_fraction_to_the_counts_its_run_records_give) {
    // Speedups 1.6 and 2.5 at 2 and 4 CPUs: f = 14/65 by hand (amdahl_test),
    // 1/f = 4.64. Given out of order: the counts order them.
    write_log("c4", 0.4, {"[0,1,2,3]"});
    // [2] lists one CPU that is not CPU 0, and the listing still calls this log 1 CPU.
    write_log("c1", 1.0, {"[2]"});
    write_log("c2", 0.625, {"[0,1]"});
    const std::vector<std::string> logs = {"c4/test log.txt", "c1/test log.txt", "c2/test log.txt"};
    std::vector<std::string> arguments = {"--scaling"};
    arguments.insert(arguments.end(), logs.begin(), logs.end());
    ASSERT_EQ(run(arguments), sortlog_done) << err_.str();
    const std::string text = out_.str();
    // The logs are listed by CPU count, not in the order the arguments gave them.
    EXPECT_NE(text.find("1 CPU: 'c1/test log.txt'\n2 CPUs: 'c2/test log.txt'\n4 CPUs: "), std::string::npos)
        << text;
    // At 10000 on 2 CPUs: six identical runs give a median of 1.60 with an interval of no width,
    // an efficiency of 1.6 / 2 = 0.80, and a Karp-Flatt value of (0.625 - 0.5) / (1 - 0.5) =
    // 0.250.
    EXPECT_NE(text.find("\n   10000    2    6   1.60 [1.60, 1.60]   1.60 [1.60, 1.60]    0.80      0.250\n"),
              std::string::npos)
        << text;
    // f = 14/65 = 0.215, and its reciprocal 4.64 shows as 4.6.
    EXPECT_NE(text.find("\n   15000  0.215 [0.215, 0.215]        4.6"), std::string::npos) << text;
    EXPECT_NE(text.find("seed 20261213"), std::string::npos);

    arguments.insert(arguments.begin(), "--csv");
    ASSERT_EQ(run(arguments), sortlog_done) << err_.str();
    EXPECT_EQ(out_.str().substr(0, out_.str().find('\n')),
              "size,cpus,runs,median_speedup,speedup_low,speedup_high,relative_speedup,relative_low,"
              "relative_high,efficiency,karp_flatt,serial_fraction,serial_fraction_low,"
              "serial_fraction_high");
    // At 1 CPU the Karp-Flatt field is empty because its denominator 1 - 1/p is zero, and every
    // row of a size repeats that size's fitted f.
    EXPECT_NE(out_.str().find("\n10000,1,6,1.000000,1.000000,1.000000,1.000000,1.000000,1.000000,"
                              "1.000000,,0.215385,0.215385,0.215385\n"),
              std::string::npos)
        << out_.str();
    // At 4 CPUs: efficiency 2.5 / 4 = 0.625, Karp-Flatt (0.4 - 0.25) / 0.75 = 0.200.
    EXPECT_NE(out_.str().find("\n15000,4,6,2.500000,2.500000,2.500000,2.500000,2.500000,2.500000,"
                              "0.625000,0.200000,0.215385,"),
              std::string::npos)
        << out_.str();

    // Slot 0 holds the "--csv" inserted above, so this swaps it for --json and leaves the logs
    // unchanged.
    arguments[0] = "--json";
    ASSERT_EQ(run(arguments), sortlog_done) << err_.str();
    EXPECT_NE(out_.str().find("\"seed\": 20261213"), std::string::npos);
    EXPECT_NE(out_.str().find("{\"cpus\": 2, \"log\": \"c2/test log.txt\"}"), std::string::npos) << out_.str();
    // The JSON gives null where the CSV leaves the 1 CPU Karp-Flatt field empty.
    EXPECT_NE(out_.str().find("\"karp_flatt\": null"), std::string::npos);

    // --threads, one per log in order, stands for the records.
    ASSERT_EQ(run({"--scaling", "--markdown", "--threads", "2,1", "c2/test log.txt", "c1/test log.txt"}),
              sortlog_done)
        << err_.str();
    // With only the counts 1 and 2, the speedup 1.6 gives 0.625 = f + (1 - f) / 2, so f = 0.250
    // and 1/f = 4.0.
    EXPECT_NE(out_.str().find("| 10000 | 0.250 | [0.250, 0.250] | 4.0 |"), std::string::npos) << out_.str();
}

TEST_F(sortlog_scaling, warns_where_karp_flatt_rises_at_every_count) {
    // e(p) = (Tp - 1/p) / (1 - 1/p) with T1 = 1: 0.2 at 2, 0.2267 at 4, then
    // 0.2571 at 8 (rising) or 0.2 (not).
    write_log("c1", 1.0, {});
    write_log("c2", 0.6, {});
    write_log("c4", 0.42, {});
    write_log("rising", 0.35, {});
    write_log("falling", 0.3, {});
    const std::string warning = "Warning: the Karp-Flatt fraction rises with the CPUs at sizes 10000, 15000";
    ASSERT_EQ(run({"--scaling", "--threads", "1,2,4,8", "c1/test log.txt", "c2/test log.txt",
                   "c4/test log.txt", "rising/test log.txt"}),
              sortlog_done)
        << err_.str();
    EXPECT_NE(out_.str().find(warning), std::string::npos) << out_.str();
    // At 8 CPUs: speedup 1 / 0.35 = 2.86, efficiency 2.86 / 8 = 0.36, Karp-Flatt (0.35 - 0.125) /
    // 0.875 = 0.257.
    EXPECT_NE(out_.str().find("\n   10000    8    6   2.86 [2.86, 2.86]   2.86 [2.86, 2.86]    0.36      0.257\n"),
              std::string::npos)
        << out_.str();
    ASSERT_EQ(run({"--scaling", "--threads", "1,2,4,8", "c1/test log.txt", "c2/test log.txt",
                   "c4/test log.txt", "falling/test log.txt"}),
              sortlog_done);
    // The falling log gives 0.2 at 8, below the 0.2267 at 4, so the rise does not hold at every
    // count and no warning is given.
    EXPECT_EQ(out_.str().find("Karp-Flatt fraction rises"), std::string::npos) << out_.str();
}

TEST_F(sortlog_scaling, says_what_a_fit_outside_0_to_1_means_and_names_each_counts_contended_runs) {
    // At 2 CPUs: 10000 in 0.45 s, a speedup of 2.22 above the 2 CPUs, f = -0.1;
    // 15000 in 1.1 s, slower than at 1 CPU, f = 1.2. One run at 2 CPUs shared
    // its CPUs; at 1 CPU every run did.
    write_log("c1", 1.0, {"[0]"}, 0, {0, 1, 2, 3, 4, 5});
    write_log("c2", 0.45, {"[0,1]"}, 1.1, {3});
    ASSERT_EQ(run({"--scaling", "--markdown", "c1/test log.txt", "c2/test log.txt"}), sortlog_done)
        << err_.str();
    const std::string text = out_.str();
    EXPECT_NE(text.find("| 10000 | -0.100 |"), std::string::npos) << text;
    EXPECT_NE(text.find("| 15000 | 1.200 |"), std::string::npos) << text;
    EXPECT_NE(text.find("Warning: f is below 0 at size 10000: "), std::string::npos) << text;
    EXPECT_NE(text.find("Warning: f is above 1 at size 15000: "), std::string::npos) << text;
    EXPECT_NE(text.find("Warning: 1 CPU: every run was contended"), std::string::npos) << text;
    EXPECT_NE(text.find("2 CPUs: 1 of 6 runs was contended"), std::string::npos) << text;

    // Within [0, 1], at both ends: no such warning.
    write_log("c2", 0.5, {"[0,1]"}, 1.0);
    ASSERT_EQ(run({"--scaling", "c1/test log.txt", "c2/test log.txt"}), sortlog_done) << err_.str();
    EXPECT_EQ(out_.str().find("Warning: f is"), std::string::npos) << out_.str();
    // The first "2 CPUs: " must be the listing line, so no contention note for 2 CPUs appears.
    EXPECT_EQ(out_.str().find("2 CPUs: "), out_.str().find("2 CPUs: 'c2")) << out_.str();
}

TEST_F(sortlog_scaling, charts_each_sizes_relative_speedup_its_fit_and_perfect_scaling) {
    write_log("c1", 1.0, {"[0]"});
    write_log("c2", 0.625, {"[0,1]"});
    write_log("c4", 0.4, {"[0,1,2,3]"});
    ASSERT_EQ(run({"--scaling", "--svg", "chart.svg", "c1/test log.txt", "c2/test log.txt",
                   "c4/test log.txt"}),
              sortlog_done)
        << err_.str();
    const std::string svg = read("chart.svg");
    EXPECT_TRUE(has_text(svg, "size 10000"));
    EXPECT_TRUE(has_text(svg, "f 0.215 [0.215, 0.215]"));
    EXPECT_TRUE(has_text(svg, "CPUs (log2 scale)"));
    // Above: the dashed line of y = p, and one fitted curve per size.
    const std::size_t lower = svg.find("<g class=\"fraction-panel\"");
    ASSERT_NE(lower, std::string::npos);
    std::size_t dashed = 0;
    std::size_t curves = 0;
    std::istringstream lines(svg.substr(0, lower));
    for (std::string p; std::getline(lines, p);) {
        if (p.rfind("<path ", 0) != 0) continue;
        // The only dashed path in the upper panel is the perfect-scaling line y = p.
        if (!attribute(p, "stroke-dasharray").empty()) ++dashed;
        // Unfilled, undashed paths are the fitted curves: one for each of the two sizes.
        if (attribute(p, "fill") == "none" && attribute(p, "stroke-dasharray").empty()) ++curves;
    }
    EXPECT_EQ(dashed, 1U);
    EXPECT_EQ(curves, 2U);
    // No element names an attribute twice, which makes the file no XML.
    const std::regex tag("<[a-z]+( [^>]*)>");
    const std::regex name(" ([a-z-]+)=");
    for (auto t = std::sregex_iterator(svg.begin(), svg.end(), tag); t != std::sregex_iterator(); ++t) {
        const std::string attributes = (*t)[1];
        std::set<std::string> seen;
        for (auto n = std::sregex_iterator(attributes.begin(), attributes.end(), name);
             n != std::sregex_iterator(); ++n) {
            EXPECT_TRUE(seen.insert((*n)[1]).second) << (*t)[0];
        }
    }
}

TEST_F(sortlog_scaling, charts_f_at_each_size_over_perfect_scaling_with_its_band) {
    // f = 0.2 at 10000 (0.6 s at 2 CPUs), 0.6 at 15000 (0.8 s): the higher f
    // higher up, both above the line of f = 0.
    write_log("c1", 1.0, {"[0]"});
    write_log("c2", 0.6, {"[0,1]"}, 0.8);
    ASSERT_EQ(run({"--scaling", "--svg", "chart.svg", "c1/test log.txt", "c2/test log.txt"}),
              sortlog_done)
        << err_.str();
    const std::string svg = read("chart.svg");
    // The rest of the file, from the fraction panel's group on.
    const std::string lower = svg.substr(svg.find("<g class=\"fraction-panel\""));
    EXPECT_TRUE(has_text(lower, "Amdahl's serial fraction f at each size"));
    const std::vector<std::string> medians = elements(lower, "<path", "median");
    // One median path, in a single piece of two points, one point for each size.
    ASSERT_EQ(medians.size(), 1U);
    const auto pieces = pieces_of(attribute(medians.front(), "d"));
    ASSERT_EQ(pieces.size(), 1U);
    ASSERT_EQ(pieces.front().size(), 2U);
    const auto [x10000, y10000] = pieces.front()[0];
    const auto [x15000, y15000] = pieces.front()[1];
    EXPECT_LT(x10000, x15000);
    // SVG y grows downwards, so the larger f at 15000 sits at the smaller y.
    EXPECT_GT(y10000, y15000);
    const std::vector<std::string> zero = elements(lower, "<line", "perfect-scaling");
    ASSERT_EQ(zero.size(), 1U);
    const double zero_y = std::stod(attribute(zero.front(), "y1"));
    // The line of f = 0 lies below both points, since both f values are positive.
    EXPECT_GT(zero_y, y10000);
    // f rises from 0 to 0.2 as far as from 0.2 to 0.6 over half: the axis is linear.
    EXPECT_NEAR((zero_y - y10000) * 2, y10000 - y15000, 0.2);
    // Runs alike give an interval of no width: the band is drawn, flat.
    EXPECT_EQ(elements(lower, "<polygon", "fraction-interval").size(), 1U);
}

TEST_F(sortlog_scaling, refuses_logs_that_do_not_make_a_scaling) {
    write_log("one", 1.0, {"[0]"});
    // [3] is another one-CPU mask, so "one" and "other-one" share the count 1.
    write_log("other-one", 1.0, {"[3]"});
    write_log("two", 0.6, {"[0,1]"});
    // This log's records alternate two masks, so they give no single count.
    write_log("mixed", 0.6, {"[0,1]", "[0]"});
    write_log("bare", 0.6, {});
    struct refusal {
        std::vector<std::string> arguments;
        std::string message;
    };
    // The fourth case's --threads gives "mixed" a count despite its records, yet the lowest count
    // is still 2; only the --threads mismatch ends with the --help hint.
    const refusal cases[] = {
        {{"--scaling", "one/test log.txt", "mixed/test log.txt"},
         "sortlog: --scaling needs the CPU count of 'mixed/test log.txt': runs.jsonl beside it "
         "does not give every run of it one count; give --threads with each log's, one per log "
         "in order\n"},
        {{"--scaling", "bare/test log.txt", "one/test log.txt"},
         "sortlog: --scaling needs the CPU count of 'bare/test log.txt': runs.jsonl beside it "
         "does not give every run of it one count; give --threads with each log's, one per log "
         "in order\n"},
        {{"--scaling", "one/test log.txt", "other-one/test log.txt", "two/test log.txt"},
         "sortlog: --scaling takes one log at each CPU count: 'one/test log.txt' and "
         "'other-one/test log.txt' were both made at 1\n"},
        {{"--scaling", "two/test log.txt", "mixed/test log.txt", "--threads", "2,4"},
         "sortlog: --scaling needs a log made at 1 CPU, the reference of every relative "
         "speedup; the fewest here is 2 (sortrun --cpus 1,...)\n"},
        {{"--scaling", "one/test log.txt"},
         "sortlog: --scaling needs logs at two CPU counts or more, one at 1\n"},
        {{"--scaling", "--threads", "2", "one/test log.txt", "two/test log.txt"},
         "sortlog: --threads names 1 CPU count for 2 logs; with --scaling it names each log's, "
         "one per log in order\nTry 'sortlog --help'.\n"},
    };
    // Each refusal exits with the usage error status, prints exactly its message to err_ and
    // prints nothing to out_.
    for (const refusal& c : cases) {
        EXPECT_EQ(run(c.arguments), sortlog_usage_error) << c.message;
        EXPECT_EQ(err_.str(), c.message);
        EXPECT_EQ(out_.str(), "");
    }
}

}  // namespace
