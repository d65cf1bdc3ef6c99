#include "logview/command.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <ostream>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "bench/series.h"
#include "logview/chart.h"
#include "logview/compare.h"
#include "logview/compare_chart.h"
#include "logview/compare_report.h"
#include "logview/csv.h"
#include "logview/json.h"
#include "logview/log_records.h"
#include "logview/mann_whitney.h"
#include "logview/run_list.h"
#include "logview/runs.h"
#include "logview/samples.h"
#include "logview/statistics.h"
#include "logview/table.h"

namespace {

// The whole file; false with errno set when it cannot be opened or read.
bool read_file(const std::string& path, std::string& text) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    // Growing the string while reading would copy a large log many times.
    // (A directory opens too, and has no size; its read fails below.)
    std::error_code size_error;
    const std::uintmax_t size = std::filesystem::file_size(path, size_error);
    if (!size_error && size < text.max_size()) text.reserve(static_cast<std::size_t>(size));
    char buffer[1 << 16];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, count);
    const bool read = std::ferror(file) == 0;
    const int error = errno;
    std::fclose(file);
    errno = error;
    return read;
}

// The count --threads names, 0 when it is no whole number from 1 to most_threads.
unsigned thread_count(const std::string& text) {
    if (text.empty() || text.size() > 7) return 0;
    unsigned count = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return 0;
        count = count * 10 + static_cast<unsigned>(c - '0');
    }
    return count <= most_threads ? count : 0;
}

void report_lines(std::ostream& err, const std::string& path, long long first, long long last,
                  const std::string& what) {
    err << "sortlog: " << path << ':' << first;
    if (last != first) err << '-' << last;
    err << ": " << what << '\n';
}

// Reads the log at path, places its records in runs and gathers their
// samples; what is no record or no measurement is named on err. False, with
// the reason on err, when the log cannot be read.
bool load_log(const std::string& path, const std::vector<int>& sizes, std::ostream& err,
              log_samples& samples) {
    std::string text;
    bool read = false;
    try {
        read = read_file(path, text);
    } catch (const std::bad_alloc&) {
        errno = ENOMEM;
    } catch (const std::length_error&) {
        errno = ENOMEM;
    }
    if (!read) {
        err << "sortlog: cannot read '" << path << "': " << std::strerror(errno) << '\n';
        return false;
    }

    // Each step's input is let go once the next holds what it needs: a large
    // log's text, records, runs and samples need not all be in memory at once.
    log_contents contents = read_log_records(text);
    std::string().swap(text);
    placed_log placed = place_in_runs(contents.records, sizes);
    std::vector<log_record>().swap(contents.records);
    samples = gather_samples(placed.runs, sizes);
    std::vector<log_run>().swap(placed.runs);

    // Problems in file order, like a compiler's.
    struct note {
        long long first_line;
        long long last_line;
        std::string what;
    };
    std::vector<note> notes;
    for (const unreadable_text& u : contents.unreadable) {
        notes.push_back({u.first_line, u.last_line, "not a log record; skipped"});
    }
    for (const log_record& r : placed.unplaced) {
        notes.push_back({r.line, r.line,
                         "size " + std::to_string(r.size) + " is not one of the series; skipped"});
    }
    for (const log_entry& e : damaged_entries(samples)) {
        notes.push_back({e.record.line, e.record.line,
                         "not a measurement (" + damage_of(e.record) + "); skipped"});
    }
    std::stable_sort(notes.begin(), notes.end(),
                     [](const note& a, const note& b) { return a.first_line < b.first_line; });
    for (const note& n : notes) report_lines(err, path, n.first_line, n.last_line, n.what);
    return true;
}

}  // namespace

std::string parse_sortlog_options(const std::vector<std::string>& arguments,
                                  sortlog_options& options) {
    bool have_log = false;
    bool options_ended = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (!options_ended && a.size() > 1 && a[0] == '-') {
            if (a == "--") {
                options_ended = true;
            } else if (a == "--help" || a == "-h") {
                options.help = true;
            } else if (a == "--csv") {
                options.csv = true;
            } else if (a == "--runs") {
                options.every_run = true;
            } else if (a == "--svg") {
                if (i + 1 == arguments.size() || arguments[i + 1].empty()) {
                    return "--svg needs the name of the chart file";
                }
                options.chart_path = arguments[++i];
            } else if (a.rfind("--svg=", 0) == 0) {
                options.chart_path = a.substr(6);
                if (options.chart_path.empty()) return "--svg needs the name of the chart file";
            } else if (a == "--json") {
                options.json = true;
            } else if (a == "--compare" || a.rfind("--compare=", 0) == 0) {
                options.baseline_path = a == "--compare"
                                            ? (i + 1 < arguments.size() ? arguments[++i] : "")
                                            : a.substr(10);
                if (options.baseline_path.empty()) return "--compare needs the baseline log";
            } else if (a == "--threads" || a.rfind("--threads=", 0) == 0) {
                const std::string count = a == "--threads"
                                              ? (i + 1 < arguments.size() ? arguments[++i] : "")
                                              : a.substr(10);
                options.threads = thread_count(count);
                if (options.threads == 0) {
                    return "--threads needs a number of threads from 1 to " +
                           std::to_string(most_threads);
                }
            } else {
                return "unknown option '" + a + "'";
            }
            continue;
        }
        if (have_log) return "more than one log named ('" + options.log_path + "', '" + a + "')";
        if (a.empty()) return "the log's name is empty";
        options.log_path = a;
        have_log = true;
    }
    if (options.json && options.csv) return "--json and --csv exclude each other";
    if (options.json && !options.baseline_path.empty()) {
        return "--json and --compare exclude each other";
    }
    return "";
}

std::string sortlog_help() {
    const std::vector<int> sizes = series_sizes();
    return "Usage: sortlog [--csv] [--svg CHART] [LOG]\n"
           "       sortlog --runs [--svg CHART] [LOG]\n"
           "       sortlog --json [--svg CHART] [LOG]\n"
           "       sortlog --compare BASELINE [--csv] [--svg CHART] [LOG]\n"
           "       (each also takes --threads N)\n"
           "\n"
           "Summarises the log that velmora and tessik append to: LOG, by default\n"
           "'test log.txt' in the working directory. Both programs' records are read:\n"
           "passing trials and serial or parallel sort failures.\n"
           "\n"
           "The log holds runs of the size series " +
           std::to_string(sizes.front()) + ", " + std::to_string(sizes[1]) + ", ... " +
           std::to_string(sizes.back()) + " (" + std::to_string(sizes.size()) +
           " sizes),\n"
           "one entry per size; a run that was stopped has fewer. A passing record's\n"
           "size fixes its place in the series. A failure record carries no size: it\n"
           "takes the place after the entry before it. A new run starts where an\n"
           "entry's place is not after the previous one's, or where a failure would\n"
           "fall past the last size.\n"
           "\n"
           "Output, by default: a table with one row per size: runs, failures, median\n"
           "sequential and parallel seconds, min / median / max speedup, the speedup's\n"
           "coefficient of variation across runs (cv %: standard deviation over mean)\n"
           "and the entries above the ideal (see --threads), which\n"
           "only noise produces. A size is noisy when its cv is over " +
           std::to_string(std::lround(noisy_variation * 100)) +
           " % or it has\n"
           "entries above the ideal; a line under the table says when any is.\n"
           "Then the runs (entries, failures, speedup at the largest size each passed):\n"
           "every run of a log of up to " +
           std::to_string(runs_listed_in_full) + ", otherwise the count, the " +
           std::to_string(runs_named_at_each_end) +
           " runs with the\n"
           "lowest and the " +
           std::to_string(runs_named_at_each_end) +
           " with the highest speedup at the largest size, and the first\n" +
           std::to_string(failed_runs_named) +
           " runs with failures.\n"
           "\n"
           "Options:\n"
           "  --runs        list every run after the table\n"
           "  --csv         print one row per entry instead, after a header:\n"
           "                run,position,size,status,sequential_s,parallel_s,speedup,location\n"
           "                (status: passed, serial_failure or parallel_failure; location:\n"
           "                the first misplaced element of a failure)\n"
           "  --svg CHART   also write an SVG chart to CHART: speedup against size on a\n"
           "                logarithmic axis: the median, marked at each size, with each\n"
           "                run in its own colour and marker, its failed trials marked\n"
           "                (up to " +
           std::to_string(runs_drawn_one_by_one) +
           " runs), or else the runs' spread as bands (interquartile\n"
           "                range, min to max); a dashed line at the ideal speedup (see\n"
           "                --threads). The speedup axis fits the bulk of the values: a\n"
           "                value beyond it is marked on the top edge with its value.\n"
           "  --json        print the log as Google Benchmark JSON instead, for compare.py\n"
           "                and CI trackers: per size, each passing entry as a repetition\n"
           "                of std_sort/SIZE (sequential time) and of\n"
           "                tbb_parallel_sort/SIZE (parallel time, speedup as a counter),\n"
           "                in microseconds, then their mean, median, stddev and cv where\n"
           "                a size has two or more. Failed trials are left out of the\n"
           "                JSON (compare.py 1.7.1 would read Google Benchmark's\n"
           "                error_occurred form as a timing); the table, the CSV and\n"
           "                --compare count them.\n"
           "                num_cpus and the tbb entries' threads are the ideal thread\n"
           "                count; executable names the log.\n"
           "  --compare BASELINE\n"
           "                has the speedup changed from the log BASELINE to LOG? Per\n"
           "                size: each log's passing and failed runs and median speedup,\n"
           "                the change of the median, and a two-sided Mann-Whitney U test\n"
           "                of the runs' speedups (exact without ties and up to " +
           std::to_string(largest_exact_sample) +
           " runs\n"
           "                a log, else the normal approximation with tie correction).\n"
           "                Verdict at alpha 0.05: higher, lower, unchanged, or\n"
           "                too_few_runs when no outcome could reach p < 0.05. A verdict\n"
           "                needs this many passing runs at the size:\n"
           "                " +
           fewest_runs_for_a_verdict() +
           ".\n"
           "                A closing line counts the verdicts and gives the geometric\n"
           "                mean of the change. With --csv, rows under:\n"
           "                size,baseline_runs,baseline_median_speedup,runs,median_speedup,\n"
           "                change,p_value,verdict\n"
           "                (runs: passing runs; change: a fraction). With --svg, a chart\n"
           "                of both logs' medians and spread, with a legend naming both.\n"
           "  --threads N   the ideal speedup of the charts and the comparison, and the\n"
           "                JSON's thread count, for a log from another machine; by default\n"
           "                this machine's hardware threads. The chart says which it used.\n"
           "  -h, --help    show this text\n"
           "  --            take what follows as the log's name, even if it starts with '-'\n"
           "\n"
           "Text that is no record (a damaged line, another file) is named by its line\n"
           "numbers on standard error and skipped; the rest is still summarised. So is\n"
           "a passing record whose values are no measurement (a time or speedup that is\n"
           "NaN, infinite, negative or absurdly large): every output leaves it out.\n"
           "\n"
           "Exit status:\n"
           "  0  the log was read (text that is no record does not change this)\n"
           "  1  the log (or the baseline) cannot be read, the chart or standard output\n"
           "     cannot be written, or memory runs out\n"
           "  2  a wrong command line, or a chart that would overwrite a log\n"
           "  3  the log (or the baseline) holds no record: it is empty, or another file\n";
}

namespace {

int run_sortlog_unguarded(const std::vector<std::string>& arguments, std::ostream& out,
                          std::ostream& err) {
    sortlog_options options;
    if (const std::string problem = parse_sortlog_options(arguments, options); !problem.empty()) {
        err << "sortlog: " << problem << "\nTry 'sortlog --help'.\n";
        return sortlog_usage_error;
    }
    if (options.help) {
        out << sortlog_help();
        return sortlog_done;
    }

    // Checked before anything is read or written: the chart would replace a
    // log, and every run in it would be lost. The same file counts, by any
    // name (a link, another spelling of the path), not only the same name.
    for (const std::string* log : {&options.log_path, &options.baseline_path}) {
        if (std::error_code not_comparable;
            !options.chart_path.empty() && !log->empty() &&
            std::filesystem::equivalent(options.chart_path, *log, not_comparable)) {
            err << "sortlog: the chart '" << options.chart_path << "' would overwrite the log '"
                << *log << "'\n";
            return sortlog_usage_error;
        }
    }

    const std::vector<int> sizes = series_sizes();
    log_samples baseline;
    if (!options.baseline_path.empty() && !load_log(options.baseline_path, sizes, err, baseline)) {
        return sortlog_file_error;
    }
    log_samples samples;
    if (!load_log(options.log_path, sizes, err, samples)) return sortlog_file_error;
    const auto holds_no_record = [&err](const std::string& path) {
        err << "sortlog: '" << path << "' holds no log record\n";
        return sortlog_no_records;
    };
    if (!options.baseline_path.empty() && baseline.run_count == 0) {
        return holds_no_record(options.baseline_path);
    }
    if (samples.run_count == 0) return holds_no_record(options.log_path);

    const ideal_speedup ideal_source{
        options.threads > 0 ? options.threads : std::thread::hardware_concurrency(),
        options.threads > 0};
    const unsigned ideal_threads = ideal_source.threads;
    const std::string ideal =
        std::to_string(ideal_threads) +
        (options.threads > 0 ? " (--threads)" : " (this machine's hardware threads)");

    const log_summary summary = summarise(samples, ideal_threads);
    const log_summary baseline_summary = summarise(baseline, ideal_threads);
    std::vector<size_comparison> comparisons;
    if (!options.baseline_path.empty()) {
        comparisons = compare_speedups({baseline, baseline_summary}, {samples, summary});
        if (options.csv) {
            write_comparison_csv(out, comparisons);
        } else {
            write_comparison_table(out, comparisons, options.baseline_path, options.log_path,
                                   ideal_threads > 0 ? ideal : "unknown");
        }
    } else if (options.json) {
        write_json(out, samples,
                   {json_date_now(), options.log_path, ideal_threads, json_build_type()});
    } else if (options.csv) {
        write_csv(out, samples);
    } else {
        write_table(out, summary, ideal_source);
        if (options.every_run) {
            write_every_run(out, summary);
        } else {
            write_runs_overview(out, summary);
        }
    }

    if (!options.chart_path.empty()) {
        std::ofstream chart(options.chart_path);
        if (chart && !options.baseline_path.empty()) {
            write_comparison_chart(
                chart, {options.baseline_path, baseline.run_count, baseline_summary},
                {options.log_path, samples.run_count, summary}, comparisons, ideal_source);
        } else if (chart) {
            write_chart(chart, samples, summary, options.log_path, ideal_source);
        }
        chart.close();
        if (!chart) {
            err << "sortlog: cannot write the chart '" << options.chart_path
                << "': " << std::strerror(errno) << '\n';
            return sortlog_file_error;
        }
    }
    return sortlog_done;
}

}  // namespace

int run_sortlog(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    // Cleared so that a failed write's reason is not mistaken for an older one.
    errno = 0;
    int status = sortlog_done;
    try {
        status = run_sortlog_unguarded(arguments, out, err);
    } catch (const std::bad_alloc&) {
        // A large log under an address-space limit; what was printed stays.
        err << "sortlog: not enough memory to summarise the log\n";
        status = sortlog_file_error;
    }
    // A pipe whose reader has gone ends sortlog by SIGPIPE, quietly, like
    // other filters; any other failed write of the output is an error.
    if (!out.flush()) {
        const int error = errno;
        err << "sortlog: cannot write to standard output";
        if (error != 0) err << ": " << std::strerror(error);
        err << '\n';
        return sortlog_file_error;
    }
    return status;
}
