// sortlog's dispatch: the logs the options name are read, and the outputs
// they ask for written; what goes wrong meanwhile is told with its status.
#include "libsortlog/cli/command.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bench/console_report.h"
#include "common/program.h"
#include "common/series.h"
#include "libsortlog/text/csv.h"
#include "libsortlog/cli/options.h"
#include "common/version.h"
#include "tests/log_text.h"
#include "tests/refusing_buffer.h"
#include "tests/sortlog/scratch_directory.h"

namespace fs = std::filesystem;

namespace {

using sortlog_command = sortlog_in_scratch_directory;

TEST_F(sortlog_command, says_when_the_log_holds_no_record) {
    write("empty.txt", "");
    write("other.txt", "#include <cstdio>\nint main() {}\n");
    write("outside the series.txt", passing_record(12345));
    for (const std::string options : {"", "--csv", "--runs", "--svg"}) {
        SCOPED_TRACE(options);
        std::vector<std::string> arguments{"empty.txt"};
        if (options == "--svg") {
            arguments.insert(arguments.begin(), {"--svg", "chart.svg"});
        } else if (!options.empty()) {
            arguments.insert(arguments.begin(), options);
        }
        EXPECT_EQ(run(arguments), sortlog_no_records);
        EXPECT_EQ(err_.str(), "sortlog: 'empty.txt' holds no log record\n");
        EXPECT_EQ(out_.str(), "");
        EXPECT_FALSE(fs::exists("chart.svg"));
    }
    EXPECT_EQ(run({"other.txt"}), sortlog_no_records);
    EXPECT_EQ(err_.str(),
              "sortlog: other.txt:1-2: not a log record; skipped\n"
              "sortlog: 'other.txt' holds no log record\n");
    EXPECT_EQ(run({"outside the series.txt"}), sortlog_no_records);
    EXPECT_NE(err_.str().find("holds no log record"), std::string::npos);
    EXPECT_EQ(out_.str(), "");

    // No record is not the same as a record that failed.
    write("failed.txt", failure_record(velmora_failure_forms.serial, 17));
    EXPECT_EQ(run({"failed.txt"}), sortlog_done);
    EXPECT_NE(out_.str().find("run 1: 1 entry, 1 failure, no passing trial"), std::string::npos);
}

TEST_F(sortlog_command, lists_every_run_with_runs_and_a_screenful_by_default) {
    std::string log;
    for (int i = 0; i < 40; ++i) log += passing_record(10000) + passing_record(15000);
    write("log", log);
    EXPECT_EQ(run({"log"}), sortlog_done);
    const std::string overview = out_.str();
    EXPECT_NE(overview.find("\n40 runs (sortlog --runs lists every one)\n"), std::string::npos)
        << overview;
    EXPECT_EQ(overview.find("run 20:"), std::string::npos);
    EXPECT_LE(std::count(overview.begin(), overview.end(), '\n'), 45);

    EXPECT_EQ(run({"--runs", "log"}), sortlog_done);
    const std::string every = out_.str();
    EXPECT_EQ(every.substr(0, every.find("\n\n")), overview.substr(0, overview.find("\n\n")));
    EXPECT_NE(every.find("\n40 runs\nrun 1: 2 entries"), std::string::npos);
    EXPECT_NE(every.find("\nrun 40: 2 entries, 0 failures, speedup 2.00 at size 15000\n"),
              std::string::npos);
}

// A newcomer's log that cannot be read, and the hint at the log meant.
TEST_F(sortlog_command, points_from_a_name_that_cannot_be_read_to_the_log_meant) {
    write("test log.txt", passing_record(10000));
    std::filesystem::create_directories("runs/velmora");
    std::filesystem::create_directories("runs/empty");
    write("runs/velmora/test log.txt", passing_record(10000));
    const std::string in_velmora = "'runs/velmora/test log.txt'";
    struct hint_case {
        std::vector<std::string> arguments;
        std::string err;
    };
    const hint_case cases[] = {
        // The shell split the name at its space.
        {{"test", "log.txt"},
         "sortlog: cannot read 'test': No such file or directory\n"
         "sortlog: the log's name holds a space and must be quoted: sortlog 'test log.txt'\n"},
        {{"test log.txt", "test", "log.txt"},
         "sortlog: cannot read 'test': No such file or directory\n"
         "sortlog: the log's name holds a space and must be quoted: sortlog 'test log.txt'\n"},
        {{"my", "test", "log.txt"}, "sortlog: cannot read 'my': No such file or directory\n"},
        // A run's directory, named for its log.
        {{"runs/velmora"},
         "sortlog: cannot read 'runs/velmora': Is a directory\n"
         "sortlog: the log in it is " +
             in_velmora + ": sortlog " + in_velmora + "\n"},
        {{"--compare", "runs/velmora/", "test log.txt"},
         "sortlog: cannot read the baseline 'runs/velmora/': Is a directory\n"
         "sortlog: the log in it is " +
             in_velmora + ": sortlog --compare " + in_velmora + "\n"},
        {{"runs/empty"}, "sortlog: cannot read 'runs/empty': Is a directory\n"},
    };
    for (const hint_case& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        EXPECT_EQ(run(c.arguments), sortlog_file_error);
        EXPECT_EQ(err_.str(), c.err);
        EXPECT_EQ(out_.str(), "");
    }
}

TEST_F(sortlog_command, reads_the_log_in_the_working_directory_by_default) {
    // No log in the working directory: the default name is the one missing.
    EXPECT_EQ(run({}), sortlog_file_error);
    EXPECT_EQ(err_.str(),
              "sortlog: cannot read 'test log.txt': No such file or directory\n"
              "sortlog: velmora and tessik write 'test log.txt' in the directory they run in: "
              "run one of them here, or name the log (sortlog PATH)\n");
    EXPECT_EQ(out_.str(), "");
    // A log named by the user is not what a benchmark writes: no hint.
    EXPECT_EQ(run({"missing.txt"}), sortlog_file_error);
    EXPECT_EQ(err_.str(), "sortlog: cannot read 'missing.txt': No such file or directory\n");

    write("test log.txt", passing_record(10000) + passing_record(15000) + passing_record(10000));
    EXPECT_EQ(run({}), sortlog_done);
    EXPECT_NE(out_.str().find("\n2 runs\n"), std::string::npos) << out_.str();
    EXPECT_EQ(err_.str(), "");
}

TEST_F(sortlog_command, writes_the_output_the_options_ask_for) {
    write("log", passing_record(10000) + passing_record(15000) + passing_record(10000));
    write("base", passing_record(10000));
    struct case_ {
        std::vector<std::string> arguments;
        std::string start;  // how the output starts
        std::string also;   // and something it holds
    };
    const case_ cases[] = {
        {{"log"}, "ideal ", "\n2 runs\nrun 1: 2 entries"},
        {{"--csv", "log"},
         std::string(csv_header) + "\n1,1,10000,passed,0.500000,0.250000,2.000000,\n",
         "\n2,1,10000,passed,"},
        {{"--json", "log"}, "{\n  \"context\": {", "\"name\": \"std_sort/10000\""},
        {{"--compare", "base", "log"},
         "Speedup in 'log' against the baseline 'base'",
         "too_few_runs"},
        {{"--compare", "base", "--csv", "log"},
         std::string(comparison_csv_header) + "\n10000,1,",
         "\n15000,0,,1,"},
        // Several logs: side by side, or each against the baseline.
        {{"log", "base"}, "Speedup of tbb::parallel_sort over std::sort in 2 logs", "'base': ideal"},
        {{"--csv", "log", "base"},
         std::string(side_by_side_csv_header) + "\nlog,10000,2,0,2.000000,",
         "\nbase,10000,1,0,2.000000,"},
        {{"--markdown", "log", "base"}, "**Speedup of tbb::parallel\\_sort", "| `'log'` runs |"},
        {{"--compare", "base", "log", "log"},
         "Speedup in 'log' and 'log' against the baseline 'base'",
         "all sizes, each log against the baseline (97.5% interval"},
        {{"--compare", "base", "--csv", "log", "log"},
         "log," + std::string(comparison_csv_header) + "\nlog,10000,1,",
         "\nlog,all,"},
        {{"--compare", "base", "--markdown", "log", "log"},
         "**all sizes, each log against the baseline",
         "**log `'log'`: ideal"},
    };
    for (const case_& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        EXPECT_EQ(run(c.arguments), sortlog_done);
        EXPECT_EQ(out_.str().rfind(c.start, 0), 0U) << out_.str();
        EXPECT_NE(out_.str().find(c.also), std::string::npos) << out_.str();
        EXPECT_EQ(err_.str(), "");
    }
}

TEST_F(sortlog_command, help_goes_to_standard_output) {
    for (const char* option : {"--help", "-h"}) {
        EXPECT_EQ(run({option}), sortlog_done);
        EXPECT_EQ(out_.str(), sortlog_help());
        EXPECT_EQ(err_.str(), "");
    }
}

TEST_F(sortlog_command, writes_the_chart_beside_the_table) {
    write("log", passing_record(10000) + passing_record(15000));
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--svg", "chart.svg", "log"},
          std::vector<std::string>{"log", "--svg=chart.svg"}}) {
        fs::remove("chart.svg");
        EXPECT_EQ(run(arguments), sortlog_done);
        const std::string chart = read("chart.svg");
        EXPECT_EQ(chart.rfind("<svg", 0), 0u);
        EXPECT_NE(chart.find("</svg>"), std::string::npos);
        EXPECT_NE(out_.str().find("1 run\n"), std::string::npos);
    }

    EXPECT_EQ(run({"--svg", "no such dir/chart.svg", "log"}), sortlog_file_error);
    EXPECT_NE(err_.str().find("cannot write the chart 'no such dir/chart.svg'"), std::string::npos)
        << err_.str();
}

TEST_F(sortlog_command, refuses_a_chart_that_would_overwrite_the_log) {
    const std::string log = passing_record(10000) + passing_record(15000);
    write("test log.txt", log);
    fs::create_directory("sub");
    fs::create_symlink("test log.txt", "link.txt");
    fs::create_hard_link("test log.txt", "hard.txt");
    struct attempt {
        std::vector<std::string> arguments;
        std::string chart;  // as named in the message
        std::string log;
    };
    const attempt attempts[] = {
        {{"--svg", "test log.txt"}, "test log.txt", "test log.txt"},
        {{"--svg=./test log.txt"}, "./test log.txt", "test log.txt"},
        {{"--svg", "sub/../test log.txt", "test log.txt"}, "sub/../test log.txt", "test log.txt"},
        {{"--svg", (fs::current_path() / "test log.txt").string()},
         (fs::current_path() / "test log.txt").string(),
         "test log.txt"},
        {{"--svg", "link.txt"}, "link.txt", "test log.txt"},
        {{"--svg", "test log.txt", "link.txt"}, "test log.txt", "link.txt"},
        {{"--csv", "--svg", "hard.txt"}, "hard.txt", "test log.txt"},
    };
    for (const attempt& a : attempts) {
        SCOPED_TRACE(a.chart + " over " + a.log);
        EXPECT_EQ(run(a.arguments), sortlog_usage_error);
        EXPECT_EQ(err_.str(),
                  "sortlog: the chart '" + a.chart + "' would overwrite the log '" + a.log + "'\n");
        EXPECT_EQ(out_.str(), "") << "refused before anything is written";
        EXPECT_EQ(read("test log.txt"), log);
        EXPECT_TRUE(fs::is_symlink("link.txt"));
    }

    // A chart of another name, or a copy of the log, is no threat.
    fs::copy_file("test log.txt", "copy.txt");
    EXPECT_EQ(run({"--svg", "copy.txt"}), sortlog_done);
    EXPECT_EQ(read("test log.txt"), log);
    EXPECT_EQ(read("copy.txt").rfind("<svg", 0), 0U);
}

TEST_F(sortlog_command, output_that_cannot_be_written_is_an_error) {
    write("test log.txt", passing_record(10000));
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, std::vector<std::string>{"--csv"},
          std::vector<std::string>{"--help"}}) {
        SCOPED_TRACE(arguments.empty() ? "table" : arguments.front());
        refusing_buffer full(ENOSPC);
        std::ostream out(&full);
        err_.str("");
        EXPECT_EQ(run_sortlog(arguments, out, err_), sortlog_file_error);
        EXPECT_EQ(err_.str(),
                  "sortlog: cannot write to standard output: No space left on device\n");
    }

    // The chart is written all the same; only the status tells of the output.
    refusing_buffer closed(EBADF);
    std::ostream out(&closed);
    err_.str("");
    EXPECT_EQ(run_sortlog({"--svg", "chart.svg"}, out, err_), sortlog_file_error);
    EXPECT_EQ(err_.str(), "sortlog: cannot write to standard output: Bad file descriptor\n");
    EXPECT_NE(read("chart.svg").find("</svg>"), std::string::npos);
}

TEST_F(sortlog_command, json_goes_to_standard_output_with_the_ideal_threads) {
    write("log", passing_record(10000) + failure_record(velmora_failure_forms.serial, 4) +
                     passing_record(10000));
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

TEST_F(sortlog_command, the_charts_say_which_ideal_they_used) {
    write("log", passing_record(10000) + passing_record(15000));
    ASSERT_EQ(run({"--threads", "8", "--svg", "chart.svg", "log"}), sortlog_done);
    // Far above speedup 2, it is named and left off the axis.
    EXPECT_NE(read("chart.svg").find(">ideal 8: --threads (above the"),
              std::string::npos);
    EXPECT_EQ(out_.str().rfind("ideal 8: --threads\n", 0), 0u) << out_.str();

    ASSERT_EQ(run({"--compare", "log", "--svg", "compare.svg", "--threads=3", "log"}),
              sortlog_done);
    // --threads is both logs' unless the baseline has its own.
    const std::string svg = read("compare.svg");
    EXPECT_NE(svg.find(">both logs: ideal 3: --threads<"), std::string::npos) << svg;
    ASSERT_EQ(run({"--compare", "log", "--svg", "compare.svg", "--threads=3",
                   "--baseline-threads", "5", "log"}),
              sortlog_done);
    EXPECT_NE(read("compare.svg").find(">baseline: ideal 5:<"), std::string::npos);
    // Far above speedup 2, it is named and left off the axis.
    EXPECT_NE(read("compare.svg").find(">--baseline-threads (above the<"),
              std::string::npos);
    EXPECT_NE(out_.str().find("\nbaseline: ideal 5: --baseline-threads\nlog: ideal 3: --threads\n"),
              std::string::npos)
        << out_.str();

    // The CPUs this process may run on, in a legend entry wrapped over two lines.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--svg", "chart.svg", "log"},
          std::vector<std::string>{"--compare", "log", "--svg", "chart.svg", "log"}}) {
        ASSERT_EQ(run(arguments), sortlog_done);
        EXPECT_NE(read("chart.svg").find("ideal " + std::to_string(default_ideal().threads) +
                                         ": the CPUs"),
                  std::string::npos);
    }
    // The comparison's header states each log's as the table does.
    EXPECT_NE(out_.str().find("\nbaseline: ideal "), std::string::npos) << out_.str();
    EXPECT_NE(out_.str().find(": the CPUs this process may run on\n\n"), std::string::npos);
}

TEST_F(sortlog_command, writes_the_html_report_whole_or_not_at_all) {
    write("a.txt", passing_record(10000) + passing_record(15000));
    write("b <i>.txt", passing_record(10000, 0.5, 0.5, 1.0) + passing_record(15000));
    ASSERT_EQ(run({"--compare", "a.txt", "--html", "r.html", "b <i>.txt"}), sortlog_done);
    const std::string page = read("r.html");
    // The comparison, both names escaped, the chart inline, no script.
    EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(page.find("<h2>Comparison</h2>"), std::string::npos);
    EXPECT_NE(page.find("b &lt;i&gt;.txt"), std::string::npos);
    EXPECT_EQ(page.find("b <i>"), std::string::npos);
    EXPECT_NE(page.find("<svg xmlns"), std::string::npos);
    EXPECT_NE(page.find("<th scope=\"col\""), std::string::npos);
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_EQ(page.substr(page.size() - 8), "</html>\n");
    // The output on standard output is the comparison's as ever.
    EXPECT_EQ(out_.str().rfind("Speedup in 'b <i>.txt' against the baseline 'a.txt'", 0), 0u);

    // Each log's own section states its own ideal, the baseline's too.
    ASSERT_EQ(run({"--compare", "a.txt", "--baseline-threads", "4", "--threads", "2", "--html",
                   "ideals.html", "b <i>.txt"}),
              sortlog_done);
    const std::string ideals = read("ideals.html");
    const std::size_t baseline_at = ideals.find("<section id=\"baseline\">");
    const std::size_t log_at = ideals.find("<section id=\"log\">");
    ASSERT_NE(baseline_at, std::string::npos);
    ASSERT_NE(log_at, std::string::npos);
    const std::string baseline_section = ideals.substr(baseline_at, log_at - baseline_at);
    EXPECT_NE(baseline_section.find("ideal 4: --baseline-threads"), std::string::npos);
    EXPECT_EQ(baseline_section.find("ideal 2"), std::string::npos);
    EXPECT_NE(ideals.find("ideal 2: --threads", log_at), std::string::npos);

    // A run that fails leaves an earlier report as it was, and makes none.
    EXPECT_EQ(run({"--html", "r.html", "missing.txt"}), sortlog_file_error);
    EXPECT_EQ(read("r.html"), page);
    EXPECT_EQ(run({"--html", "new.html", "missing.txt"}), sortlog_file_error);
    EXPECT_FALSE(std::filesystem::exists("new.html"));
    // Nor does it overwrite a log.
    EXPECT_EQ(run({"--html", "a.txt", "a.txt"}), sortlog_usage_error);
    EXPECT_EQ(err_.str(), "sortlog: the report 'a.txt' would overwrite the log 'a.txt'\n");
}

TEST_F(sortlog_command, the_comparison_chart_names_both_files) {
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

TEST_F(sortlog_command, an_unreadable_baseline_fails_like_an_unreadable_log) {
    write("log", passing_record(10000));
    EXPECT_EQ(run({"--compare", "missing.txt", "log"}), sortlog_file_error);
    EXPECT_EQ(err_.str(),
              "sortlog: cannot read the baseline 'missing.txt': No such file or directory\n");
    EXPECT_EQ(out_.str(), "");

    // Damage in either log is named with its own file.
    write("damaged", passing_record(10000) + "\n#### torn");
    EXPECT_EQ(run({"--compare", "damaged", "log"}), sortlog_done);
    EXPECT_EQ(err_.str(), "sortlog: damaged:6: not a log record; skipped\n");
}

}  // namespace

namespace {

TEST_F(sortlog_command, version_wins_like_help_over_all_but_unknown_words) {
    const std::string version = std::string("sortlog ") + project_version() + "\n";
    EXPECT_EQ(std::string(project_version()).find_first_not_of("0123456789."), std::string::npos);
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--version"},
                                                      {"--csv", "--runs", "--version"},
                                                      {"--version", "missing.txt"}}) {
        EXPECT_EQ(run(arguments), sortlog_done);
        EXPECT_EQ(out_.str(), version);
        EXPECT_EQ(err_.str(), "");
    }
    EXPECT_EQ(run({"--version", "--help"}), sortlog_done);
    EXPECT_EQ(out_.str(), sortlog_help());
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--version", "--bogus"}, {"--version=1"}}) {
        EXPECT_EQ(run(arguments), sortlog_usage_error);
        EXPECT_EQ(out_.str(), "");
    }
}

TEST_F(sortlog_command, no_output_overwrites_any_of_several_logs) {
    const std::string log = passing_record(10000) + passing_record(15000);
    for (const char* name : {"a.txt", "b.txt", "base.txt"}) write(name, log);
    // A hard link, which Windows makes without a privilege: the same file by
    // another name, as a symbolic link is in the test of one log.
    fs::create_hard_link("b.txt", "link.txt");
    struct attempt {
        std::vector<std::string> arguments;
        std::string message;
    };
    const attempt attempts[] = {
        {{"--svg", "link.txt", "a.txt", "b.txt"},
         "the chart 'link.txt' would overwrite the log 'b.txt'"},
        {{"--compare", "base.txt", "--svg", "./base.txt", "a.txt", "b.txt"},
         "the chart './base.txt' would overwrite the log 'base.txt'"},
        {{"--compare", "base.txt", "--csv", "--svg", "b.txt", "a.txt", "b.txt"},
         "the chart 'b.txt' would overwrite the log 'b.txt'"},
    };
    for (const attempt& a : attempts) {
        SCOPED_TRACE(a.message);
        EXPECT_EQ(run(a.arguments), sortlog_usage_error);
        EXPECT_EQ(err_.str(), "sortlog: " + a.message + "\n");
        EXPECT_EQ(out_.str(), "");
    }
    for (const char* name : {"a.txt", "b.txt", "base.txt"}) EXPECT_EQ(read(name), log);
    // The page of several logs: what they say together, then each log's own
    // section with its own ideal and its own figures.
    write("slow.txt", passing_record(10000, 0.5, 0.5, 1.0) + passing_record(15000, 0.5, 0.5, 1.0));
    const auto section = [](const std::string& page, const std::string& id) {
        const std::size_t at = page.find("<section id=\"" + id + "\">");
        return at == std::string::npos ? std::string()
                                       : page.substr(at, page.find("</section>", at) - at);
    };
    const std::string median_2 = "data-label=\"median speedup\">2.00<";
    const std::string median_1 = "data-label=\"median speedup\">1.00<";
    ASSERT_EQ(run({"--threads", "4,2", "--html", "r.html", "a.txt", "slow.txt"}), sortlog_done)
        << err_.str();
    std::string page = read("r.html");
    EXPECT_NE(section(page, "logs").find("<h2>Side by side</h2>"), std::string::npos);
    EXPECT_NE(section(page, "log-1").find("ideal 4: --threads"), std::string::npos);
    EXPECT_NE(section(page, "log-1").find(median_2), std::string::npos);
    EXPECT_NE(section(page, "log-2").find("ideal 2: --threads"), std::string::npos);
    EXPECT_NE(section(page, "log-2").find(median_1), std::string::npos);
    EXPECT_EQ(section(page, "log-2").find(median_2), std::string::npos);
    ASSERT_EQ(run({"--compare", "base.txt", "--html", "r.html", "a.txt", "slow.txt"}),
              sortlog_done);
    page = read("r.html");
    // Each log's headline, then each log's table against the baseline.
    const std::string together = section(page, "comparison");
    EXPECT_NE(together.find("<li><bdi>&apos;a.txt&apos;</bdi>: 0.0%"), std::string::npos)
        << together;
    EXPECT_NE(together.find("<li><bdi>&apos;slow.txt&apos;</bdi>: -50.0%"), std::string::npos)
        << together;
    EXPECT_NE(together.find("<h3>log <bdi>&apos;slow.txt&apos;</bdi>"), std::string::npos);
    EXPECT_NE(section(page, "baseline").find(median_2), std::string::npos);
    EXPECT_NE(section(page, "log-2").find(median_1), std::string::npos);
    // The charts of several logs are written beside their outputs.
    EXPECT_EQ(run({"--svg", "s.svg", "a.txt", "b.txt"}), sortlog_done) << err_.str();
    EXPECT_NE(read("s.svg").find("data-log=\"b.txt\""), std::string::npos);
    EXPECT_EQ(run({"--compare", "base.txt", "--svg", "c.svg", "a.txt", "b.txt"}), sortlog_done);
    EXPECT_NE(read("c.svg").find("noise-band"), std::string::npos);
}

// Seven runs of the series, each size's speedups from 0.97 to 1.03 times
// speedup: its median is speedup, with an interval from six runs up.
std::string seven_runs(double speedup) {
    std::string log;
    for (int k = -3; k <= 3; ++k) {
        for (const int n : series_sizes()) {
            const double s = speedup * (1 + 0.01 * k);
            log += passing_record(n, 0.5, 0.5 / s, s);
        }
    }
    return log;
}

// Where the strings lie in order in text, between the first `from` and the
// first `to` after it (the end for ""); what is missing, else "".
std::string missing_in_order(const std::string& text, const std::string& from,
                             const std::string& to, const std::vector<std::string>& strings) {
    const std::size_t start = text.find(from);
    if (start == std::string::npos) return "no '" + from + "'";
    const std::size_t end = to.empty() ? text.size() : text.find(to, start + from.size());
    std::size_t at = start;
    for (const std::string& s : strings) {
        at = text.find(s, at);
        if (at == std::string::npos || at >= end) return "no '" + s + "' in order after '" + from + "'";
        at += s.size();
    }
    return "";
}

// Several logs side by side, and several against one baseline, in each
// output: the second's and the third's own figures, not the first's again.
// Markdown's text as a reader sees it rendered (defined below).
std::string markdown_shown(const std::string& markdown);

TEST_F(sortlog_command, each_of_several_logs_shows_its_own_figures_in_every_output) {
    write("base.txt", seven_runs(1.25));
    write("second.txt", seven_runs(1.5));
    write("third.txt", seven_runs(1.75));
    const std::vector<std::string> side_by_side{"--threads", "2,3,4", "base.txt", "second.txt",
                                                "third.txt"};
    const std::vector<std::string> compared{"--compare", "base.txt", "second.txt", "third.txt"};
    const std::vector<std::string> medians{"1.25", "[1.21, 1.29]", "1.50",
                                           "[1.46, 1.54]", "1.75", "[1.70, 1.80]"};
    // The intervals are from scipy on these logarithms: the mean difference
    // -+ t at the guarded degrees of freedom (the least of Welch's at the
    // observed variance ratio and at that ratio over stats.f.ppf(0.9, 6, 6)
    // and stats.f.ppf(0.1, 6, 6): 9.548) times the error that
    // ttest_ind(equal_var=False) implies; 1 - 5 % / 36 at a size, 97.5 % for
    // a headline.
    const std::vector<std::string> headlines{"'second.txt': +20.0% [+16.4%, +23.7%] higher",
                                             "'third.txt': +40.0% [+35.8%, +44.4%] higher"};
    struct where {
        std::string from;
        std::string to;
        std::vector<std::string> strings;
    };
    struct output {
        const char* option;  // "" for the text
        const std::vector<std::string>& arguments;
        std::vector<where> figures;
    };
    const output outputs[] = {
        {"",
         side_by_side,
         {{"'third.txt': ideal", "\n", {"ideal 4"}}, {"   10000 ", "\n", medians}}},
        {"--markdown",
         side_by_side,
         {{"'third.txt': ideal", "\n", {"ideal 4"}}, {"| 10000 |", "\n", medians}}},
        {"--csv",
         side_by_side,
         {{"\nsecond.txt,10000,", "\n", {",1.500000,1.455000,1.545000,", ",3"}},
          {"\nthird.txt,10000,", "\n", {",1.750000,1.697500,1.802500,", ",4"}}}},
        {"",
         compared,
         {{"log 'second.txt'", "log 'third.txt'", {"+20.0% [+14.0%, +26.3%]"}},
          {"log 'third.txt'", "all sizes, each log", {"+40.0% [+33.0%, +47.4%]"}},
          {"all sizes, each log", "", headlines}}},
        {"--markdown",
         compared,
         {{"all sizes, each log", "Speedup in", headlines},
          {"log 'second.txt'", "log 'third.txt'", {"+20.0%", "[+14.0%, +26.3%]"}},
          {"log 'third.txt'", "", {"+40.0%", "[+33.0%, +47.4%]"}}}},
        {"--csv",
         compared,
         {{"\nsecond.txt,10000,", "\n", {",1.500000,0.200000,0.139914,0.263253,"}},
          {"\nsecond.txt,all,", "\n", {",0.200000,0.163755,0.237374,"}},
          {"\nthird.txt,10000,", "\n", {",1.750000,0.400000,0.329900,0.473795,"}},
          {"\nthird.txt,all,", "\n", {",0.400000,0.357714,0.443603,"}}}},
    };
    for (const output& o : outputs) {
        std::vector<std::string> arguments = o.arguments;
        if (*o.option != '\0') arguments.insert(arguments.begin(), o.option);
        SCOPED_TRACE(std::string(o.option) + " " + arguments[arguments.size() - 3]);
        ASSERT_EQ(run(arguments), sortlog_done) << err_.str();
        // Markdown as a reader sees it rendered.
        const std::string shown =
            std::string(o.option) == "--markdown" ? markdown_shown(out_.str()) : out_.str();
        for (const where& w : o.figures) {
            EXPECT_EQ(missing_in_order(shown, w.from, w.to, w.strings), "") << out_.str();
        }
    }
    // JSON holds one log: each alone, its own median parallel time.
    for (const auto& [log, median] :
         {std::pair{"second.txt", "333333"}, std::pair{"third.txt", "285714"}}) {
        ASSERT_EQ(run({"--json", log}), sortlog_done) << err_.str();
        EXPECT_EQ(missing_in_order(out_.str(), "\"tbb_parallel_sort/10000_median\"", "}",
                                   {std::string("\"real_time\": ") + median}),
                  "")
            << log;
    }
}

// Markdown as a reader sees it rendered: a backslash before punctuation and
// the character references taken for the characters they stand for.
std::string markdown_shown(const std::string& markdown) {
    std::string shown;
    for (std::size_t i = 0; i < markdown.size(); ++i) {
        const char c = markdown[i];
        if (c == '`') {
            // A code span: its text as it is, between fences of as many
            // backticks, less one blank at each end when both have one.
            const std::size_t run = markdown.find_first_not_of('`', i) - i;
            const std::string fence(run, '`');
            std::size_t end = markdown.find(fence, i + run);
            while (end != std::string::npos && end + run < markdown.size() &&
                   markdown[end + run] == '`') {
                end = markdown.find(fence, markdown.find_first_not_of('`', end));
            }
            if (end == std::string::npos) {
                shown += fence;
                i += run - 1;
                continue;
            }
            std::string text = markdown.substr(i + run, end - i - run);
            if (text.size() > 1 && text.front() == ' ' && text.back() == ' ') {
                text = text.substr(1, text.size() - 2);
            }
            shown += text;
            i = end + run - 1;
        } else if (c == '\\' && i + 1 < markdown.size() &&
            std::ispunct(static_cast<unsigned char>(markdown[i + 1]))) {
            shown += markdown[++i];
        } else if (c == '&' && markdown.compare(i, 2, "&#") == 0 &&
                   markdown.find(';', i) != std::string::npos) {
            const std::size_t end = markdown.find(';', i);
            const bool hex = markdown[i + 2] == 'x' || markdown[i + 2] == 'X';
            const std::string digits = markdown.substr(i + (hex ? 3 : 2), end - i - (hex ? 3 : 2));
            shown += static_cast<char>(std::stoi(digits, nullptr, hex ? 16 : 10));
            i = end;
        } else {
            shown += c;
        }
    }
    return shown;
}

// A log's name holds Markdown's specials (emphasis, code, a link, a heading,
// strikethrough): every output as Markdown shows the name as it is, and
// never lets the specials through as markup, in the title, the preamble and
// each log's heading alike. No '*' in it: Windows allows none in a name.
TEST_F(sortlog_command, markdown_shows_a_name_of_markdown_specials_as_it_is) {
    const std::string name = "a_b_[c](d)`e`#1~f.txt";
    write(name, seven_runs(1.5));
    write("base.txt", seven_runs(1.25));
    write("third.txt", seven_runs(1.75));
    const std::vector<std::string> cases[] = {
        {name},
        {name, "third.txt"},
        {"--compare", name, "base.txt"},
        {"--compare", "base.txt", name},
        {"--compare", name, "base.txt", "third.txt"},
        {"--compare", "base.txt", name, "third.txt"},
    };
    for (std::vector<std::string> arguments : cases) {
        arguments.insert(arguments.begin(), "--markdown");
        std::string trace;
        for (const std::string& a : arguments) trace += a + ' ';
        SCOPED_TRACE(trace);
        ASSERT_EQ(run(arguments), sortlog_done) << err_.str();
        const std::string markdown = out_.str();
        // The name stands only in code spans, where nothing in it is markup.
        std::size_t raw = 0;
        std::size_t spanned = 0;
        for (std::size_t at = markdown.find(name); at != std::string::npos;
             at = markdown.find(name, at + 1)) {
            ++raw;
            if (at >= 3 && markdown.compare(at - 3, 3, "``'") == 0) ++spanned;
        }
        EXPECT_GT(raw, 0U);
        EXPECT_EQ(raw, spanned) << markdown;
        EXPECT_NE(markdown_shown(markdown).find(name), std::string::npos) << markdown;
    }
    // The preamble of a comparison names both logs.
    ASSERT_EQ(run({"--markdown", "--compare", name, "base.txt"}), sortlog_done);
    EXPECT_NE(markdown_shown(out_.str()).find("Speedup in 'base.txt' against the baseline '" +
                                              name + "'"),
              std::string::npos)
        << out_.str();
}

TEST_F(sortlog_command, standard_input_holds_one_log_and_no_chart) {
    struct refusal {
        std::vector<std::string> arguments;
        std::string message;
    };
    const refusal refusals[] = {
        {{"--compare", "-", "-"}, "the log and the baseline cannot both be standard input ('-')"},
        {{"--compare", "-", "--csv", "--", "-"},
         "the log and the baseline cannot both be standard input ('-')"},
        {{"--svg", "-"},
         "--svg - would put the chart into the output on standard output; name a file (./- for "
         "one called '-')"},
    };
    for (const refusal& r : refusals) {
        EXPECT_EQ(run(r.arguments), sortlog_usage_error);
        EXPECT_EQ(err_.str(), "sortlog: " + r.message + "\nTry 'sortlog --help'.\n");
        EXPECT_EQ(out_.str(), "");
    }
    EXPECT_FALSE(fs::exists("-"));

    // A file called '-' is reached by another spelling, as a chart too.
    write("-", passing_record(10000));
    EXPECT_EQ(run({"--svg", "./-.svg", "./-"}), sortlog_done) << err_.str();
    EXPECT_NE(out_.str().find("1 run\n"), std::string::npos);
    EXPECT_EQ(read("./-.svg").rfind("<svg", 0), 0U);
}

TEST_F(sortlog_command, a_chart_that_cannot_be_written_fails_before_any_log_is_read) {
    write("log", passing_record(10000));
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--svg", "no such dir/chart.svg", "log"},
          {"--json", "--svg", "no such dir/chart.svg", "log"},
          {"--svg", "no such dir/chart.svg", "missing.txt"}}) {
        EXPECT_EQ(run(arguments), sortlog_file_error);
        EXPECT_EQ(err_.str(),
                  "sortlog: cannot write the chart 'no such dir/chart.svg': No such file or "
                  "directory\n");
        EXPECT_EQ(out_.str(), "");
    }
}

TEST_F(sortlog_command, a_failed_run_leaves_no_new_chart_and_an_old_one_as_it_was) {
    write("empty.txt", "");
    write("old.svg", "an earlier chart");
    for (const std::string log : {"missing.txt", "empty.txt"}) {
        SCOPED_TRACE(log);
        EXPECT_NE(run({"--svg", "new.svg", log}), sortlog_done);
        EXPECT_FALSE(fs::exists("new.svg"));
        EXPECT_NE(run({"--compare", log, "--svg", "old.svg", "empty.txt"}), sortlog_done);
        EXPECT_EQ(read("old.svg"), "an earlier chart");
    }

    // A run that succeeds replaces the whole of a longer old chart.
    write("log", passing_record(10000));
    write("old.svg", std::string(100000, 'x'));
    ASSERT_EQ(run({"--svg", "old.svg", "log"}), sortlog_done);
    const std::string chart = read("old.svg");
    EXPECT_EQ(chart.rfind("<svg", 0), 0U);
    EXPECT_EQ(chart.find('x' + std::string(20, 'x')), std::string::npos);
    EXPECT_EQ(chart.substr(chart.size() - 7), "</svg>\n");
}

TEST_F(sortlog_command, the_charts_and_the_json_carry_the_version) {
    write("log", passing_record(10000) + passing_record(10000));
    const std::string metadata =
        std::string("\n<metadata>sortlog ") + project_version() + "</metadata>\n";
    ASSERT_EQ(run({"--svg", "chart.svg", "log"}), sortlog_done);
    EXPECT_NE(read("chart.svg").find(metadata), std::string::npos);
    ASSERT_EQ(run({"--compare", "log", "--svg", "compare.svg", "log"}), sortlog_done);
    EXPECT_NE(read("compare.svg").find(metadata), std::string::npos);
    ASSERT_EQ(run({"--json", "log"}), sortlog_done);
    EXPECT_NE(
        out_.str().find(std::string("\n    \"sortlog_version\": \"") + project_version() + "\",\n"),
        std::string::npos);
}

// What tessik shows on its console, as its own writers show it.
std::string tessik_console(bool with_closing_line) {
    std::ostringstream console;
    std::streambuf* const saved = std::cout.rdbuf(console.rdbuf());
    echo_result(10000, 0.000661482, 0.000363569, 1.81941);
    echo_serial_failure(17);
    echo_result(22500, 0.0021, 0.0009, 2.33333);
    std::cout.rdbuf(saved);
    return console.str() + (with_closing_line ? closing_line(program::tessik) : "");
}

// A tessik console whose last trial failed: the closing line follows the
// failure on its line.
std::string tessik_console_failing_last() {
    std::ostringstream console;
    std::streambuf* const saved = std::cout.rdbuf(console.rdbuf());
    echo_result(10000, 0.000661482, 0.000363569, 1.81941);
    echo_parallel_failure(3);
    std::cout.rdbuf(saved);
    return console.str() + closing_line(program::tessik);
}

TEST_F(sortlog_command, counts_only_the_runs_told_apart_where_runs_overlapped) {
    // A whole run, then two runs written at once from line 2 + 4 x its records.
    std::string log;
    for (const int size : series_sizes()) log += passing_record(size);
    for (const int size : {10000, 10000, 15000, 15000, 22500, 22500}) log += passing_record(size);
    write("overlapped.txt", log);
    const std::string from = std::to_string(2 + 4 * series_sizes().size());

    ASSERT_EQ(run({"--runs", "--svg", "c.svg", "overlapped.txt"}), sortlog_done);
    EXPECT_NE(err_.str().find("overlapped.txt:" + from + ": runs overlapped from here on"),
              std::string::npos)
        << err_.str();
    EXPECT_NE(out_.str().find("\n1 run\nruns overlapped from line " + from + " on"),
              std::string::npos)
        << out_.str();
    // Per size every entry counts: three at the first size.
    EXPECT_TRUE(std::regex_search(out_.str(), std::regex("\n +10000 +3 +0 ")));
    EXPECT_NE(read("c.svg").find(": 1 run, 0 failed trials"), std::string::npos);

    ASSERT_EQ(run({"--compare", "overlapped.txt", "--svg", "c.svg", "overlapped.txt"}),
              sortlog_done);
    EXPECT_TRUE(std::regex_search(
        read("c.svg"), std::regex(">log: overlapped.txt</text>\n<text [^>]*>1 run</text>")));
}

// The text in UTF-16 with its byte-order mark, as an editor may save it.
std::string in_utf16(const std::string& text, bool little_endian) {
    std::string converted = little_endian ? "\xFF\xFE" : "\xFE\xFF";
    for (const char c : text) {
        converted += little_endian ? std::string{c, '\0'} : std::string{'\0', c};
    }
    return converted;
}

TEST_F(sortlog_command, says_what_a_log_of_no_record_holds_instead) {
    std::string cr_only = passing_record(10000) + passing_record(15000);
    std::replace(cr_only.begin(), cr_only.end(), '\n', '\r');
    const std::string cr_says = ": its lines end in CR alone, and the log's end in LF or CR LF\n";
    const std::string utf16_says =
        ": it starts with a UTF-16 byte-order mark, and the log is 8-bit text\n";
    const std::pair<std::string, std::string> cases[] = {
        {cr_only, cr_says},
        {in_utf16(passing_record(10000), true), utf16_says},
        {in_utf16(passing_record(10000), false), utf16_says},
        {in_utf16(with_crlf(passing_record(10000)), true), utf16_says},
        // Nothing to say of other text.
        {"#include <cstdio>\rint main() {}\n", "\n"},
    };
    for (const auto& [text, says] : cases) {
        write("log.txt", text);
        EXPECT_EQ(run({"log.txt"}), sortlog_no_records);
        const std::string last_line = err_.str().substr(err_.str().rfind("sortlog: "));
        EXPECT_EQ(last_line, "sortlog: 'log.txt' holds no log record" + says);
    }
}

TEST_F(sortlog_command, names_a_captured_console_and_where_the_log_is) {
    const std::string tessik_says =
        ": it is tessik's console output; the log is 'test log.txt' in the directory tessik ran "
        "in\n";
    struct console {
        std::string name;
        std::string text;
        std::string message;
    };
    const console consoles[] = {
        {"tessik.txt", tessik_console(true), tessik_says},
        {"stopped.txt", tessik_console(false), tessik_says},
        {"windows.txt", with_crlf(tessik_console(false)), tessik_says},
        {"velmora.txt", closing_line(program::velmora),
         ": it is velmora's console output; the log is 'test log.txt' in the directory velmora "
         "ran in\n"},
        {"failed last.txt", tessik_console_failing_last(), tessik_says},
        // Text that only looks like a block is another file, and so is one
        // that quotes a closing line among its own text.
        {"other.txt", "Size = 10000 elements\nSequential time = long", "\n"},
        {"README.md",
         std::string("# The benchmark\n\nvelmora ends with \"") + closing_line(program::velmora) +
             "\" and waits for Enter.\n",
         "\n"},
        {"notes.txt", tessik_console(false) + "\nthen it said " + closing_line(program::tessik),
         "\n"},
        {"after.txt", closing_line(program::velmora) + std::string("\nwith a line after it\n"),
         "\n"},
    };
    for (const console& c : consoles) {
        SCOPED_TRACE(c.name);
        write(c.name, c.text);
        EXPECT_EQ(run({c.name}), sortlog_no_records);
        const std::string no_record = "sortlog: '" + c.name + "' holds no log record" + c.message;
        EXPECT_EQ(err_.str().substr(err_.str().find("sortlog: '")), no_record);
        EXPECT_EQ(out_.str(), "");
    }
    EXPECT_EQ(run({"tessik.txt"}), sortlog_no_records);
    EXPECT_EQ(err_.str().find("not a log record"), std::string::npos) << err_.str();

    // The console beside records is only text that is no record.
    write("mixed.txt", passing_record(10000) + tessik_console(true));
    EXPECT_EQ(run({"mixed.txt"}), sortlog_done);
    EXPECT_NE(err_.str().find("mixed.txt:6-"), std::string::npos) << err_.str();
}

}  // namespace

namespace {

// A name is anyone's text: one that holds ESC ] 0 ; ... BEL would retitle
// the terminal, ESC [ 31 m recolour it, a newline forge a line of its own.
TEST_F(sortlog_command, names_reach_the_terminal_quoted) {
    const std::string retitle = "\x1b]0;owned\a";
    const std::string forged = "a\nsortlog: forged message";
    write(forged, "not a record\n" + passing_record(10000));
    write("log", passing_record(10000));
    struct case_ {
        std::vector<std::string> arguments;
        int status;
        std::string err;
        std::string out_start;
    };
    const case_ cases[] = {
        {{retitle}, sortlog_file_error,
         "sortlog: cannot read ''$'\\033'']0;owned'$'\\a': No such file or directory\n", ""},
        {{"--svg", "no dir/\x1b[31m.svg", "log"}, sortlog_file_error,
         "sortlog: cannot write the chart 'no dir/'$'\\033''[31m.svg': No such file or "
         "directory\n",
         ""},
        {{forged}, sortlog_done, "sortlog: 'a'$'\\n''sortlog: forged message':1: not a log "
                                 "record; skipped\n",
         "ideal "},
        {{"--compare", "log", forged}, sortlog_done,
         "sortlog: 'a'$'\\n''sortlog: forged message':1: not a log record; skipped\n",
         "Speedup in 'a'$'\\n''sortlog: forged message' against the baseline 'log'\n"},
    };
    for (const case_& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        EXPECT_EQ(run(c.arguments), c.status);
        EXPECT_EQ(err_.str(), c.err);
        EXPECT_EQ(out_.str().rfind(c.out_start, 0), 0U) << out_.str();
    }
}

// The chart replaces what a link points to, as the shell's > does; the link
// stays. A dangling link's target is made.
TEST_F(sortlog_command, a_linked_chart_replaces_the_links_target) {
    write("log", passing_record(10000));
    write("old.svg", "an earlier chart");
    fs::create_symlink("old.svg", "chart.svg");
    fs::create_symlink("sub/new.svg", "dangling.svg");
    fs::create_directory("sub");
    for (const char* link : {"chart.svg", "dangling.svg"}) {
        SCOPED_TRACE(link);
        ASSERT_EQ(run({"--svg", link, "log"}), sortlog_done) << err_.str();
        EXPECT_TRUE(fs::is_symlink(link));
        const std::string chart = read(link);
        EXPECT_EQ(chart.rfind("<svg", 0), 0U);
        EXPECT_NE(chart.find("</svg>"), std::string::npos);
    }
    EXPECT_EQ(read("old.svg"), read("chart.svg"));
    EXPECT_EQ(read("sub/new.svg"), read("dangling.svg"));
    // Nothing else is left in the directories: the new files took their names.
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 5);
    EXPECT_EQ(std::distance(fs::directory_iterator("sub"), fs::directory_iterator()), 1);
}

}  // namespace
