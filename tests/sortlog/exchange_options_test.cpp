// sortlog's command line for --json, --compare and --threads.
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "logview/command.h"
#include "tests/log_text.h"
#include "tests/sortlog/scratch_directory.h"

namespace {

using sortlog_options_for_exchange = sortlog_in_scratch_directory;

// The help must name every option and rule these features add, including the comparison's CSV
// header, which it breaks over two indented lines.
TEST_F(sortlog_options_for_exchange, help_covers_json_compare_and_threads) {
    ASSERT_EQ(run({"--help"}), sortlog_done);
    const std::string text = out_.str();
    for (const char* expected :
         {"sortlog --json [--svg CHART] [LOG]",
          "sortlog --compare BASELINE [--csv] [--svg CHART] [LOG]", "--threads N",
          "Failed trials are left out of the\n                JSON", "error_occurred",
          "std_sort/SIZE", "tbb_parallel_sort/SIZE", "Mann-Whitney U", "higher, lower, unchanged",
          "too_few_runs", "4 in each log, 3 against 5, 2 against 8, or 1 against 40",
          "size,baseline_runs,baseline_median_speedup,runs,median_speedup,\n"
          "                change,p_value,verdict",
          "geometric\n                mean of the change", "legend naming both",
          "The chart says which it used"}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    }
    // The help keeps to 80 columns (but for the --csv header, which cannot break).
    std::size_t line_start = 0;
    // Each pass takes the text from line_start up to the next newline; any text after the last
    // newline is not checked.
    for (std::size_t end = text.find('\n'); end != std::string::npos;
         line_start = end + 1, end = text.find('\n', line_start)) {
        const std::string line = text.substr(line_start, end - line_start);
        if (line.find("run,position,") == std::string::npos) {
            EXPECT_LE(line.size(), 80u) << line;
        }
    }
}

TEST_F(sortlog_options_for_exchange, rejects_wrong_uses) {
    struct wrong_case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // The = form and the separate form give the same errors. For --threads, the values 0, a
    // negative number, trailing characters, 1048577 and a number too large for 32 bits all fail
    // the same way.
    const std::vector<wrong_case> cases{
        {{"--compare"}, "--compare needs the baseline log"},
        {{"--compare="}, "--compare needs the baseline log"},
        {{"--threads"}, "--threads needs a number of threads from 1 to 1048576"},
        {{"--threads", "0"}, "--threads needs a number of threads from 1 to 1048576"},
        {{"--threads=-2"}, "--threads needs a number of threads from 1 to 1048576"},
        {{"--threads", "2x"}, "--threads needs a number of threads from 1 to 1048576"},
        {{"--threads", "1048577"}, "--threads needs a number of threads from 1 to 1048576"},
        {{"--threads", "99999999999"}, "--threads needs a number of threads from 1 to 1048576"},
        {{"--json", "--csv"}, "--json and --csv exclude each other"},
        {{"--json", "--compare", "a"}, "--json and --compare exclude each other"},
    };
    for (const wrong_case& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        // A usage error writes only to err_: the message, then the pointer to --help.
        EXPECT_EQ(run(c.arguments), sortlog_usage_error);
        EXPECT_EQ(err_.str(), "sortlog: " + c.message + "\nTry 'sortlog --help'.\n");
        EXPECT_EQ(out_.str(), "");
    }
    sortlog_options options;
    // The upper limit 1048576 itself is accepted, and an empty returned message means success.
    EXPECT_EQ(parse_sortlog_options({"--threads=1048576"}, options), "");
    EXPECT_EQ(options.threads, 1048576u);
}

TEST_F(sortlog_options_for_exchange, json_goes_to_standard_output_with_the_ideal_threads) {
    write("log", passing_record(10000) + failure_record(velmora_failure_forms.serial, 4) +
                     passing_record(10000));
    // --threads 8 sets both num_cpus and threads, and the log file's name stands as the
    // executable.
    ASSERT_EQ(run({"--json", "--threads", "8", "log"}), sortlog_done) << err_.str();
    const std::string json = out_.str();
    EXPECT_EQ(json.rfind("{\n  \"context\": {\n    \"date\": \"", 0), 0u) << json;
    EXPECT_NE(json.find("\"executable\": \"log\",\n    \"num_cpus\": 8,\n"), std::string::npos);
    EXPECT_NE(json.find("\"threads\": 8,"), std::string::npos);
    EXPECT_NE(json.find("\"name\": \"tbb_parallel_sort/10000_cv\""), std::string::npos);
    // The failure at 15000 is no timing.
    EXPECT_EQ(json.find("/15000"), std::string::npos);
    EXPECT_EQ(err_.str(), "");
}

TEST_F(sortlog_options_for_exchange, the_charts_say_which_ideal_they_used) {
    write("log", passing_record(10000) + passing_record(15000));
    // With --threads, the chart's legend and the first line of the text output both name the
    // ideal.
    ASSERT_EQ(run({"--threads", "8", "--svg", "chart.svg", "log"}), sortlog_done);
    EXPECT_NE(read("chart.svg").find(">ideal 8: --threads<"), std::string::npos);
    EXPECT_EQ(out_.str().rfind("ideal 8: --threads\n", 0), 0u) << out_.str();

    ASSERT_EQ(run({"--compare", "log", "--svg", "compare.svg", "--threads=3", "log"}),
              sortlog_done);
    const std::string svg = read("compare.svg");
    EXPECT_NE(svg.find(">ideal 3: --threads<"), std::string::npos) << svg;

    // This machine's threads, in a legend entry wrapped over two lines.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--svg", "chart.svg", "log"},
          std::vector<std::string>{"--compare", "log", "--svg", "chart.svg", "log"}}) {
        // Without --threads, both kinds of chart name this machine's threads as the ideal.
        ASSERT_EQ(run(arguments), sortlog_done);
        EXPECT_NE(read("chart.svg").find(": this machine's<"), std::string::npos);
    }
    // out_ here holds only the last run's output, which is the comparison.
    EXPECT_NE(out_.str().find("ideal speedup"), std::string::npos);  // the comparison's header
}

TEST_F(sortlog_options_for_exchange, the_comparison_chart_names_both_files) {
    // The baseline's three entries make two runs, 10000 and 15000, then 10000. The angle brackets
    // in its name must come out escaped in the SVG.
    write("before <1>.txt", passing_record(10000) + passing_record(15000) + passing_record(10000));
    write("after.txt", passing_record(10000));
    ASSERT_EQ(run({"--compare", "before <1>.txt", "--svg", "c.svg", "after.txt"}), sortlog_done);
    const std::string svg = read("c.svg");
    EXPECT_EQ(svg.rfind("<svg", 0), 0u);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
    // Each name with its runs on the line under it.
    EXPECT_TRUE(std::regex_search(
        svg, std::regex(">baseline: before &lt;1&gt;.txt</text>\n<text [^>]*>2 runs</text>")))
        << svg;
    EXPECT_TRUE(
        std::regex_search(svg, std::regex(">log: after.txt</text>\n<text [^>]*>1 run</text>")));
    EXPECT_NE(svg.find(">before &lt;1&gt;.txt (baseline) against after.txt<"), std::string::npos);
    // Both logs drawn: the baseline's medians as a line, the log's single size as a marker.
    const std::size_t baseline = svg.find("<g class=\"baseline\">\n<polygon class=\"spread\"");
    const std::size_t log = svg.find("<g class=\"log\">\n<rect class=\"spread\"");
    ASSERT_NE(baseline, std::string::npos);
    ASSERT_NE(log, std::string::npos);
    EXPECT_NE(svg.substr(baseline, log - baseline).find("<path class=\"median\""),
              std::string::npos);
    EXPECT_EQ(svg.substr(log).find("<path class=\"median\""), std::string::npos);
    EXPECT_NE(svg.substr(log).find("<path class=\"median-marker\""), std::string::npos);
    // The table still goes to standard output.
    EXPECT_NE(out_.str().find("Speedup in 'after.txt'"), std::string::npos);
}

TEST_F(sortlog_options_for_exchange, an_unreadable_baseline_fails_like_an_unreadable_log) {
    write("log", passing_record(10000));
    // A missing baseline stops the run with the file error and the system's message, before
    // anything reaches out_.
    EXPECT_EQ(run({"--compare", "missing.txt", "log"}), sortlog_file_error);
    EXPECT_EQ(err_.str(), "sortlog: cannot read 'missing.txt': No such file or directory\n");
    EXPECT_EQ(out_.str(), "");

    // Damage in either log is named with its own file.
    write("damaged", passing_record(10000) + "\n#### torn");
    // A torn record is skipped with a warning that names the file and line, and the comparison
    // still finishes.
    EXPECT_EQ(run({"--compare", "damaged", "log"}), sortlog_done);
    EXPECT_EQ(err_.str(), "sortlog: damaged:6: not a log record; skipped\n");
}

}  // namespace
