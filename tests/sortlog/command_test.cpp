/*
 * Tests the sortlog command through the sortlog_in_scratch_directory fixture. Its run takes the
 * arguments and returns the exit status, leaving standard output in out_ and standard error in
 * err_. Exact comparisons after earlier calls show each run starts with both empty, while direct
 * calls to run_sortlog clear err_ by hand. Logs are built from passing_record and failure_record,
 * and they are written and read by relative name in the working directory. The tests cover help
 * text, command-line errors, unreadable or recordless logs, CSV and chart output, and refusing a
 * chart that would overwrite its own log.
 */
#include "logview/command.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/log_text.h"
#include "tests/refusing_buffer.h"
#include "tests/sortlog/scratch_directory.h"

namespace fs = std::filesystem;

namespace {

using sortlog_command = sortlog_in_scratch_directory;

TEST_F(sortlog_command, help_describes_usage_options_and_placement) {
    // The long and short forms must print the same usage, finish with success, and write nothing
    // to standard error.
    for (const char* option : {"--help", "-h"}) {
        EXPECT_EQ(run({option}), sortlog_done);
        const std::string text = out_.str();
        for (const char* expected : {"Usage: sortlog [--csv] [--svg CHART] [LOG]", "'test log.txt'",
                                     "--csv", "--svg CHART", "10000, 15000, ... 9852435 (18 sizes)",
                                     "new run", "line", "Exit status"}) {
            EXPECT_NE(text.find(expected), std::string::npos) << expected;
        }
        EXPECT_EQ(err_.str(), "");
    }
}

TEST_F(sortlog_command, help_documents_the_runs_section_noise_and_every_status) {
    EXPECT_EQ(run({"--help"}), sortlog_done);
    for (const char* expected :
         {"sortlog --runs [--svg CHART] [LOG]", "--runs        list every run", "95 % interval",
          "'-' below 6 runs", "interquartile range over median", "over 1.5 times the median",
          "is over 10 % or it has suspect entries", "a log of up to 10 runs", "--exclude-suspect",
          "  3  the log (or the baseline) holds no record"}) {
        EXPECT_NE(out_.str().find(expected), std::string::npos) << expected;
    }
}

TEST_F(sortlog_command, says_when_the_log_holds_no_record) {
    write("empty.txt", "");
    write("other.txt", "#include <cstdio>\nint main() {}\n");
    write("outside the series.txt", passing_record(12345));
    // Every output mode checks for records before writing anything. --svg needs its chart name
    // inserted with it.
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
        // A log with no records produces no chart file.
        EXPECT_FALSE(fs::exists("chart.svg"));
    }
    EXPECT_EQ(run({"other.txt"}), sortlog_no_records);
    // Two unreadable lines in a row are reported as one range of lines before the no-record error.
    EXPECT_EQ(err_.str(),
              "sortlog: other.txt:1-2: not a log record; skipped\n"
              "sortlog: 'other.txt' holds no log record\n");
    EXPECT_EQ(run({"outside the series.txt"}), sortlog_no_records);
    EXPECT_NE(err_.str().find("holds no log record"), std::string::npos);
    EXPECT_EQ(out_.str(), "");

    // No record is not the same as a record that failed.
    write("failed.txt", failure_record(velmora_failure_forms.serial, 17));
    // A log holding only a failure still has a record, so it succeeds and reports the failure.
    EXPECT_EQ(run({"failed.txt"}), sortlog_done);
    EXPECT_NE(out_.str().find("run 1: 1 entry, 1 failure, no passing trial"), std::string::npos);
}

TEST_F(sortlog_command, lists_every_run_with_runs_and_a_screenful_by_default) {
    std::string log;
    // Each 10000 starts a new run, so this gives 40 runs of two entries.
    for (int i = 0; i < 40; ++i) log += passing_record(10000) + passing_record(15000);
    write("log", log);
    EXPECT_EQ(run({"log"}), sortlog_done);
    const std::string overview = out_.str();
    EXPECT_NE(overview.find("\n40 runs (sortlog --runs lists every one)\n"), std::string::npos)
        << overview;
    // The default overview stays within a screenful and leaves out later runs. --runs lists all of
    // them.
    EXPECT_EQ(overview.find("run 20:"), std::string::npos);
    EXPECT_LE(std::count(overview.begin(), overview.end(), '\n'), 45);

    EXPECT_EQ(run({"--runs", "log"}), sortlog_done);
    const std::string every = out_.str();
    // Both outputs share everything up to the first blank line.
    EXPECT_EQ(every.substr(0, every.find("\n\n")), overview.substr(0, overview.find("\n\n")));
    EXPECT_NE(every.find("\n40 runs\nrun 1: 2 entries"), std::string::npos);
    EXPECT_NE(every.find("\nrun 40: 2 entries, 0 failures, speedup 2.00 at size 15000\n"),
              std::string::npos);
}

TEST_F(sortlog_command, help_lists_every_exit_status) {
    run({"--help"});
    for (const int status :
         {sortlog_done, sortlog_file_error, sortlog_usage_error, sortlog_no_records}) {
        // Each status must appear as its own help line, indented two spaces.
        EXPECT_NE(out_.str().find("\n  " + std::to_string(status) + "  "), std::string::npos)
            << status;
    }
}

TEST_F(sortlog_command, rejects_a_wrong_command_line) {
    // An unknown option, a short option, --svg with no name, an empty name, two logs, and an empty
    // argument are all usage errors, with nothing on standard output.
    const std::vector<std::vector<std::string>> wrong{{"--bogus"}, {"-x", "log.txt"},  {"--svg"},
                                                      {"--svg="},  {"a.txt", "b.txt"}, {""}};
    for (const auto& arguments : wrong) {
        SCOPED_TRACE(arguments.front());
        EXPECT_EQ(run(arguments), sortlog_usage_error);
        EXPECT_NE(err_.str().find("Try 'sortlog --help'"), std::string::npos);
        EXPECT_EQ(out_.str(), "");
    }
    run({"--bogus"});
    EXPECT_EQ(err_.str(), "sortlog: unknown option '--bogus'\nTry 'sortlog --help'.\n");
}

TEST_F(sortlog_command, fails_clearly_when_the_log_cannot_be_read) {
    EXPECT_EQ(run({"missing.txt"}), sortlog_file_error);
    // The reason comes from the system's error text for a missing file.
    EXPECT_EQ(err_.str(), "sortlog: cannot read 'missing.txt': No such file or directory\n");
    EXPECT_EQ(out_.str(), "");

    fs::create_directory("a directory");
    EXPECT_EQ(run({"a directory"}), sortlog_file_error);
    EXPECT_NE(err_.str().find("cannot read 'a directory'"), std::string::npos);

    // No log in the working directory: the default name is the one missing.
    EXPECT_EQ(run({}), sortlog_file_error);
    EXPECT_NE(err_.str().find("cannot read 'test log.txt'"), std::string::npos);
}

TEST_F(sortlog_command, reads_the_log_in_the_working_directory_by_default) {
    // The second 10000 starts a second run.
    write("test log.txt", passing_record(10000) + passing_record(15000) + passing_record(10000));
    EXPECT_EQ(run({}), sortlog_done);
    EXPECT_NE(out_.str().find("\n2 runs\n"), std::string::npos) << out_.str();
    EXPECT_EQ(err_.str(), "");
}

TEST_F(sortlog_command, reports_skipped_text_by_line_and_summarises_the_rest) {
    // Lines 2-5: a record; 6: damage; 7-10: a record; 11-14: a size outside the series.
    write("damaged.txt", passing_record(10000) + "\n#### torn line" + passing_record(15000) +
                             passing_record(12345) + "\nmore junk\nand more");
    EXPECT_EQ(run({"damaged.txt"}), sortlog_done);
    // Consecutive lines that are not records are reported as one range, such as 15-16. A record
    // with a size outside the series is reported at its first line.
    EXPECT_EQ(err_.str(),
              "sortlog: damaged.txt:6: not a log record; skipped\n"
              "sortlog: damaged.txt:11: size 12345 is not one of the series; skipped\n"
              "sortlog: damaged.txt:15-16: not a log record; skipped\n");
    EXPECT_NE(out_.str().find("run 1: 2 entries, 0 failures, speedup 2.00 at size 15000"),
              std::string::npos)
        << out_.str();
}

TEST_F(sortlog_command, writes_csv_instead_of_the_table) {
    write("log", passing_record(10000));
    EXPECT_EQ(run({"--csv", "log"}), sortlog_done);
    // A passed record has an empty location column.
    EXPECT_EQ(out_.str(),
              "run,position,size,status,sequential_s,parallel_s,speedup,location\n"
              "1,1,10000,passed,0.500000,0.250000,2.000000,\n");
}

TEST_F(sortlog_command, writes_the_chart_beside_the_table) {
    write("log", passing_record(10000) + passing_record(15000));
    // The chart name may come before or after the log, as a separate argument or after =.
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

    // A chart in a missing directory is a file error, not a usage error.
    EXPECT_EQ(run({"--svg", "no such dir/chart.svg", "log"}), sortlog_file_error);
    EXPECT_NE(err_.str().find("cannot write the chart 'no such dir/chart.svg'"), std::string::npos)
        << err_.str();
}

TEST_F(sortlog_command, reads_a_log_whose_name_looks_like_an_option_after_double_dash) {
    write("-odd", passing_record(10000));
    // After "--", a name starting with a dash is taken as the log.
    EXPECT_EQ(run({"--", "-odd"}), sortlog_done);
    EXPECT_NE(out_.str().find("1 run\n"), std::string::npos);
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
    // Each case names the log's own file another way: by the same name, through ./ or .., by
    // absolute path, by symlink in either direction, or by hard link. The message repeats both
    // names exactly as given.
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
        // The log and the link stay untouched, since the refusal comes before any file is opened
        // for writing.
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
        // Output goes through a refusing_buffer made with ENOSPC. The message must carry that
        // error's text, whether the output is a table, CSV or help.
        refusing_buffer full(ENOSPC);
        std::ostream out(&full);
        // err_ is cleared by hand because run_sortlog is called directly, not through run.
        err_.str("");
        EXPECT_EQ(run_sortlog(arguments, out, err_), sortlog_file_error);
        EXPECT_EQ(err_.str(),
                  "sortlog: cannot write to standard output: No space left on device\n");
    }

    // The chart is written all the same; only the status tells of the output.
    refusing_buffer closed(EBADF);
    std::ostream out(&closed);
    err_.str("");
    // A failed standard output still writes the chart first. Only the exit status and the message
    // report the failure.
    EXPECT_EQ(run_sortlog({"--svg", "chart.svg"}, out, err_), sortlog_file_error);
    EXPECT_EQ(err_.str(), "sortlog: cannot write to standard output: Bad file descriptor\n");
    EXPECT_NE(read("chart.svg").find("</svg>"), std::string::npos);
}

TEST_F(sortlog_command, reads_a_crlf_log_exactly_like_its_lf_form) {
    const std::string log = passing_record(10000) +
                            failure_record(velmora_failure_forms.serial, 4) +
                            passing_record(22500) + "\n#### torn line" + passing_record(10000) +
                            failure_record(tessik_failure_forms.parallel, 77) +
                            passing_record(22500) + passing_record(12345) + "\n";
    write("lf.txt", log);
    write("crlf.txt", with_crlf(log));
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{}, std::vector<std::string>{"--csv"}}) {
        std::vector<std::string> lf_arguments = options;
        lf_arguments.emplace_back("lf.txt");
        std::vector<std::string> crlf_arguments = options;
        crlf_arguments.emplace_back("crlf.txt");

        EXPECT_EQ(run(lf_arguments), sortlog_done);
        const std::string lf_out = out_.str();
        std::string lf_err = err_.str();
        EXPECT_EQ(run(crlf_arguments), sortlog_done);
        EXPECT_EQ(out_.str(), lf_out);
        // Searching again from at + 8 skips the whole "crlf.txt" just put in, so its inner
        // "lf.txt" is not replaced a second time.
        for (std::size_t at = lf_err.find("lf.txt"); at != std::string::npos;
             at = lf_err.find("lf.txt", at + 8)) {
            lf_err.replace(at, 6, "crlf.txt");
        }
        EXPECT_EQ(err_.str(), lf_err) << "the same lines named";
    }
    // The skip messages for the CRLF log give the same line numbers as its LF form would.
    EXPECT_EQ(run({"crlf.txt"}), sortlog_done);
    EXPECT_NE(out_.str().find("\n2 runs\n"), std::string::npos) << out_.str();
    EXPECT_EQ(err_.str(),
              "sortlog: crlf.txt:18: not a log record; skipped\n"
              "sortlog: crlf.txt:30: size 12345 is not one of the series; skipped\n");
}

}  // namespace
