/*
 * Runs the whole sortlog command and returns its exit status. The unguarded body parses the
 * options and refuses a chart path that is the same file as either log. It then loads the log, and
 * the baseline when the mode compares, summarises them and writes the chosen output to out. Last,
 * it writes the SVG chart when one was asked for. run_sortlog wraps that body: it turns running
 * out of memory into an exit status and reports a failed flush of out, so callers see only a
 * status and messages on err.
 */
#include "logview/command.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <ostream>
#include <system_error>
#include <thread>

#include "bench/series.h"
#include "logview/chart.h"
#include "logview/compare.h"
#include "logview/compare_chart.h"
#include "logview/compare_report.h"
#include "logview/csv.h"
#include "logview/ideal.h"
#include "logview/json.h"
#include "logview/log_input.h"
#include "logview/options.h"
#include "logview/run_list.h"
#include "logview/samples.h"
#include "logview/statistics.h"
#include "logview/table.h"

namespace {

int run_sortlog_unguarded(const std::vector<std::string>& arguments, std::ostream& out,
                          std::ostream& err) {
    sortlog_options options;
    // A non-empty message means the arguments were rejected; nothing has been read or written yet,
    // so the status is the usage error.
    if (const std::string problem = parse_sortlog_options(arguments, options); !problem.empty()) {
        err << "sortlog: " << problem << "\nTry 'sortlog --help'.\n";
        return sortlog_usage_error;
    }
    // Help is answered after a successful parse but before any file is touched, so --help works
    // even when no log exists.
    if (options.help) {
        out << sortlog_help();
        return sortlog_done;
    }

    // Checked before anything is read or written: the chart would replace a
    // log, and every run in it would be lost. The same file counts, by any
    // name (a link, another spelling of the path), not only the same name.
    for (const std::string* log : {&options.log_path, &options.baseline_path}) {
        // The error_code overload of std::filesystem::equivalent does not throw. A path that
        // cannot be compared, such as a chart that does not exist yet, comes out as not equivalent
        // and passes. An empty chart or baseline path skips the check.
        if (std::error_code not_comparable;
            !options.chart_path.empty() && !log->empty() &&
            std::filesystem::equivalent(options.chart_path, *log, not_comparable)) {
            err << "sortlog: the chart '" << options.chart_path << "' would overwrite the log '"
                << *log << "'\n";
            return sortlog_usage_error;
        }
    }

    // The ideal judges the entries as they are read: one above it is suspect.
    const ideal_speedup ideal_source{
        options.threads > 0 ? options.threads : std::thread::hardware_concurrency(),
        options.threads > 0};
    // hardware_concurrency may return 0 when it cannot tell. The ideal is then 0, and the
    // comparison table shows it as unknown. With --threads 8, ideal reads "8 (--threads)".
    const unsigned ideal_threads = ideal_source.threads;
    const std::string ideal =
        std::to_string(ideal_threads) +
        (options.threads > 0 ? " (--threads)" : " (this machine's hardware threads)");
    // The rules carry the ideal thread count and whether suspect entries are dropped, and load_log
    // applies them to every entry it reads.
    const sample_rules rules{ideal_threads, options.exclude_suspect};

    const std::vector<int> sizes = series_sizes();
    const std::string the_baseline = "the baseline ";
    log_samples baseline;
    // The baseline is loaded first and only in the comparing modes; the_baseline lets load_log's
    // messages say which file they are about.
    if (compares(options.mode) &&
        !load_log(options.baseline_path, sizes, err, baseline, rules, the_baseline)) {
        return sortlog_file_error;
    }
    log_samples samples;
    if (!load_log(options.log_path, sizes, err, samples, rules)) return sortlog_file_error;
    // The role ends in a space, so the message reads "the baseline 'path'" for the baseline and
    // just "'path'" for the log.
    const auto holds_no_record = [&err](const std::string& role, const std::string& path) {
        err << "sortlog: " << role << '\'' << path << "' holds no log record\n";
        return sortlog_no_records;
    };
    // An empty baseline is reported before an empty log, matching the order in which they were
    // loaded.
    if (compares(options.mode) && baseline.run_count == 0) {
        return holds_no_record(the_baseline, options.baseline_path);
    }
    if (samples.run_count == 0) return holds_no_record("", options.log_path);

    const log_summary summary = summarise(samples);
    // The baseline is summarised even when nothing is compared, and its samples are then left as
    // default-constructed.
    const log_summary baseline_summary = summarise(baseline);
    log_comparison comparison;
    if (compares(options.mode)) {
        comparison = compare_logs({baseline, baseline_summary}, {samples, summary}, options.noise);
    }
    // Each mode writes exactly one kind of output to out; the chart below is independent of the
    // mode except for comparing.
    switch (options.mode) {
        case output_mode::table:
            write_table(out, summary, ideal_source);
            write_runs_overview(out, summary);
            break;
        case output_mode::every_run:
            write_table(out, summary, ideal_source);
            write_every_run(out, summary);
            break;
        case output_mode::csv:
            write_csv(out, samples);
            break;
        case output_mode::json:
            write_json(out, samples,
                       {json_date_now(), options.log_path, ideal_threads, json_build_type()});
            break;
        case output_mode::comparison:
            // An ideal of 0, meaning the thread count is not known, is shown as "unknown" rather
            // than as a speedup of 0.
            write_comparison_table(out, comparison, options.baseline_path, options.log_path,
                                   ideal_threads > 0 ? ideal : "unknown");
            break;
        case output_mode::comparison_csv:
            write_comparison_csv(out, comparison);
            break;
    }

    // The chart comes after the text output, so a chart that cannot be written still leaves the
    // table or CSV printed, while the status becomes the file error.
    if (!options.chart_path.empty()) {
        // If the file cannot be opened, the stream is false, nothing is drawn, and the check after
        // close reports it with the errno that the open left.
        std::ofstream chart(options.chart_path);
        if (chart && compares(options.mode)) {
            write_comparison_chart(chart,
                                   {options.baseline_path, baseline.run_count, baseline_summary},
                                   {options.log_path, samples.run_count, summary}, comparison.sizes,
                                   ideal_source);
        } else if (chart) {
            write_chart(chart, samples, summary, options.log_path, ideal_source);
        }
        // Closing flushes the buffered SVG, so a failure writing its last bytes also shows up in
        // the stream state checked next.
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
        // Only std::bad_alloc is caught; any other exception leaves run_sortlog.
        status = run_sortlog_unguarded(arguments, out, err);
    } catch (const std::bad_alloc&) {
        // A large log under an address-space limit; what was printed stays.
        err << "sortlog: not enough memory to summarise the log\n";
        status = sortlog_file_error;
    }
    // A pipe whose reader has gone ends sortlog by SIGPIPE, quietly, like
    // other filters; any other failed write of the output is an error.
    if (!out.flush()) {
        // errno is copied before writing to err, since those writes could change it.
        const int error = errno;
        err << "sortlog: cannot write to standard output";
        // An errno of 0 means the failure left no reason, so the message ends without one.
        if (error != 0) err << ": " << std::strerror(error);
        err << '\n';
        // A failed write of out overrides whatever status the body returned, including its own
        // errors.
        return sortlog_file_error;
    }
    return status;
}
