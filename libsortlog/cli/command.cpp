#include "libsortlog/cli/command.h"

#include <cerrno>
#include <cstring>
#include <algorithm>
#include <new>
#include <optional>
#include <ostream>
#include <sstream>
#include <tuple>
#include <utility>

#include "common/series.h"
#include "libsortlog/chart/chart.h"
#include "libsortlog/chart/compare_chart.h"
#include "libsortlog/chart/scaling_chart.h"
#include "libsortlog/chart/several_logs_chart.h"
#include "libsortlog/cli/options.h"
#include "libsortlog/compare/compare.h"
#include "libsortlog/format/quoted_name.h"
#include "libsortlog/io/output_file.h"
#include "libsortlog/model/ideal.h"
#include "libsortlog/model/log_input.h"
#include "libsortlog/model/run_conditions.h"
#include "libsortlog/model/samples.h"
#include "libsortlog/model/scaling.h"
#include "libsortlog/model/summary.h"
#include "libsortlog/model/suspects.h"
#include "libsortlog/report/views.h"
#include "libsortlog/text/csv.h"
#include "libsortlog/text/html.h"
#include "libsortlog/text/json.h"
#include "libsortlog/text/markdown.h"
#include "libsortlog/text/scaling_export.h"
#include "libsortlog/text/text_writer.h"
#include "common/version.h"

namespace {

// The message for a log that holds no record, and the status.
// role names the file: "" for the log, "the baseline " for the baseline.
int holds_no_record(std::ostream& err, const std::string& role, const std::string& path,
                    const log_reading& reading) {
    err << "sortlog: " << role << quoted_log_name(path) << " holds no log record"
        << no_record_reason(reading) << '\n';
    return sortlog_no_records;
}

// An ideal the user did not give that most of the log's speedups exceed
// does not fit the log: it is said so, and no entry is suspect for being
// above it. One from the runs' own records is the log's machine's, and
// fits whatever the speedups.
void fit_ideal(log_samples& samples, ideal_speedup& ideal) {
    if (ideal.from_option || ideal.from_run_records || !most_above_ideal(samples, ideal.threads)) {
        return;
    }
    ideal.fits = false;
    rejudge_samples(samples, 0);
}

// A log as the command reads it: where from, its samples judged against its
// ideal, and what the outputs show of it.
struct read_log {
    std::string path;
    ideal_speedup ideal;
    log_samples samples;
    log_reading reading{true, std::nullopt, {}};
    log_summary summary;
    std::string name;
};

// The ideal fitted to the read log, then its summary and shown name: the
// one given for its path, else its path's.
void settle(read_log& log, const shown_log_names& names) {
    fit_ideal(log.samples, log.ideal);
    log.summary = summarise(log.samples);
    const auto given = names.find(log.path);
    log.name = given != names.end() ? given->second : shown_name(log.path);
}

// The format of each output mode; the view follows from the logs named.
enum class output_format { text, markdown, csv, json };
constexpr std::pair<output_mode, output_format> formats[] = {
    {output_mode::table, output_format::text},
    {output_mode::every_run, output_format::text},
    {output_mode::comparison, output_format::text},
    {output_mode::markdown, output_format::markdown},
    {output_mode::every_run_markdown, output_format::markdown},
    {output_mode::comparison_markdown, output_format::markdown},
    {output_mode::csv, output_format::csv},
    {output_mode::comparison_csv, output_format::csv},
    {output_mode::json, output_format::json},
    {output_mode::scaling, output_format::text},
    {output_mode::scaling_markdown, output_format::markdown},
    {output_mode::scaling_csv, output_format::csv},
    {output_mode::scaling_json, output_format::json},
};
output_format format_of(output_mode mode) {
    for (const auto& [m, format] : formats) {
        if (m == mode) return format;
    }
    return output_format::text;
}

// The page: every log named with its own ideal, what they say together (a
// comparison, or the logs side by side), the chart, and each log's own
// table, notes and runs.
html_page page_of(const sortlog_options& options, const document& view, const read_log* baseline,
                  const std::vector<read_log>& logs, bool every_run, const std::string& chart_svg) {
    html_page page;
    const bool several = logs.size() > 1;
    std::string names;
    for (std::size_t i = 0; i < logs.size(); ++i) {
        names += (i == 0 ? "" : ", ") + logs[i].name;
    }
    page.title = "sortlog: " + (baseline ? baseline->name + " against " : std::string()) + names;
    const auto add = [&page, every_run](const read_log& log, std::string id, std::string role) {
        page.logs.push_back({std::move(id), std::move(role), log.name, log.ideal,
                             log.summary.suspects_share,
                             one_log_view({log.name, log.summary, log.ideal}, every_run)});
    };
    if (baseline != nullptr) add(*baseline, "baseline", "baseline: ");
    for (std::size_t i = 0; i < logs.size(); ++i) {
        add(logs[i], several ? "log-" + std::to_string(i + 1) : "log",
            baseline != nullptr || several ? "log: " : "");
    }
    if (scales(options.mode)) {
        page.main_id = "scaling";
        page.main_heading = "Scaling";
        page.main = view;
        page.chart_caption =
            "The parallel sort's relative speedup against the CPUs, and Amdahl's serial "
            "fraction at each size";
    } else if (compares(options.mode)) {
        page.main_id = "comparison";
        page.main_heading = "Comparison";
        page.main = view;
        page.chart_caption = several ? "Each log's speedup, and its change at each size"
                                     : "Both logs' speedups, and the change at each size";
    } else if (several) {
        page.main_id = "logs";
        page.main_heading = "Side by side";
        page.main = view;
        page.chart_caption = "Each log's speedup at each size";
    } else {
        page.chart_caption = "The speedup at each size";
    }
    page.chart_svg = chart_svg;
    page.date = json_date_now();
    return page;
}

int run_sortlog_unguarded(const std::vector<std::string>& arguments, const shown_log_names& names,
                          std::ostream& out, std::ostream& err) {
    sortlog_options options;
    if (const std::string problem = parse_sortlog_options(arguments, options); !problem.empty()) {
        err << "sortlog: " << problem << "\nTry 'sortlog --help'.\n";
        return sortlog_usage_error;
    }
    if (options.help) {
        out << sortlog_help();
        return sortlog_done;
    }
    if (options.version) {
        out << "sortlog " << project_version() << '\n';
        return sortlog_done;
    }

    // Every log, the baseline first where there is one: the same-file checks
    // and the reading go over them all.
    std::vector<std::string> all_logs;
    if (compares(options.mode)) all_logs.push_back(options.baseline_path);
    all_logs.insert(all_logs.end(), options.log_paths.begin(), options.log_paths.end());

    // Checked before anything is read or written: the chart would replace a
    // log, and every run in it would be lost. The same file counts, by any
    // name (a link, another spelling of the path, the file behind standard
    // input), not only the same name.
    const std::pair<const std::string*, const char*> files[] = {
        {&options.chart_path, "the chart"}, {&options.report_path, "the report"}};
    for (const auto& [path, what] : files) {
        if (path->empty()) continue;
        for (const std::string& log : all_logs) {
            if (same_file_as_log(*path, log)) {
                err << "sortlog: " << what << ' ' << quoted_name(*path)
                    << " would overwrite the log " << quoted_log_name(log) << '\n';
                return sortlog_usage_error;
            }
        }
    }
    // Nor may the output be written over a log as it is read, or be the
    // chart's or the report's file, as cat refuses: 'input file is output
    // file'.
    for (const std::string& log : all_logs) {
        if (is_standard_output(log)) {
            err << "sortlog: standard output is the log " << quoted_log_name(log)
                << ": input file is output file\n";
            return sortlog_usage_error;
        }
    }
    for (const auto& [path, what] : files) {
        if (!path->empty() && is_standard_output(*path)) {
            err << "sortlog: " << what << ' ' << quoted_name(*path)
                << " and standard output are the same file\n";
            return sortlog_usage_error;
        }
    }
    // The report is written as the chart is: opened first, written whole last.
    output_file chart;
    output_file report;
    for (const auto& [file, path, what] :
         {std::tuple{&chart, &options.chart_path, "the chart"},
          std::tuple{&report, &options.report_path, "the report"}}) {
        if (path->empty()) continue;
        const auto waiting = [&err, what = what, path = path] {
            err << "sortlog: waiting for a reader of " << what << ' ' << quoted_name(*path)
                << '\n';
            err.flush();
        };
        if (const int error = file->open(*path, waiting); error != 0) {
            err << "sortlog: cannot write " << what << ' ' << quoted_name(*path) << ": "
                << std::strerror(error) << '\n';
            return sortlog_file_error;
        }
    }

    // Each log's ideal judges its entries as they are read: one above it is
    // suspect. The baseline takes --threads too unless it is given its own:
    // two logs of one other machine need the option once.
    const std::vector<int> sizes = series_sizes();
    const std::string the_baseline = "the baseline ";
    read_log baseline;
    if (compares(options.mode)) {
        baseline.path = options.baseline_path;
        baseline.ideal =
            options.baseline_threads > 0
                ? ideal_from(options.baseline_threads, "--baseline-threads")
                : ideal_from(options.threads.size() == 1 ? options.threads.front() : 0,
                             "--threads");
        baseline.reading = load_log(options.baseline_path, sizes, err, baseline.samples,
                                    {baseline.ideal.threads, options.exclude_suspect},
                                    the_baseline);
        if (!baseline.reading.readable) return sortlog_file_error;
        apply_run_records(baseline.path, baseline.samples, baseline.ideal);
    }
    std::vector<read_log> logs(options.log_paths.size());
    for (std::size_t i = 0; i < logs.size(); ++i) {
        read_log& log = logs[i];
        log.path = options.log_paths[i];
        log.ideal = ideal_from(threads_of(options, i), "--threads");
        log.reading = load_log(log.path, sizes, err, log.samples,
                               {log.ideal.threads, options.exclude_suspect});
        if (!log.reading.readable) {
            const std::string whole = name_split_at_spaces(options.log_paths, i);
            if (!whole.empty()) {
                err << "sortlog: the log's name holds a space and must be quoted: sortlog "
                    << quoted_name(whole) << '\n';
            }
            return sortlog_file_error;
        }
        apply_run_records(log.path, log.samples, log.ideal);
    }
    if (compares(options.mode) && baseline.samples.run_count == 0) {
        return holds_no_record(err, the_baseline, baseline.path, baseline.reading);
    }
    for (read_log& log : logs) {
        if (log.samples.run_count == 0) return holds_no_record(err, "", log.path, log.reading);
    }
    if (compares(options.mode)) settle(baseline, names);
    for (read_log& log : logs) settle(log, names);

    // The logs in ascending order of their CPU counts, which their run
    // records or --threads tell.
    std::vector<std::size_t> by_cpus;
    std::optional<scaling_result> scaling;
    if (scales(options.mode)) {
        for (std::size_t i = 0; i < logs.size(); ++i) {
            const ideal_speedup& told = logs[i].ideal;
            if (!told.from_option && !told.from_run_records) {
                err << "sortlog: --scaling needs the CPU count of " << quoted_log_name(logs[i].path)
                    << ": runs.jsonl beside it does not give every run of it one count; give "
                       "--threads with each log's, one per log in order\n";
                return sortlog_usage_error;
            }
            by_cpus.push_back(i);
        }
        std::stable_sort(by_cpus.begin(), by_cpus.end(), [&logs](std::size_t a, std::size_t b) {
            return logs[a].ideal.threads < logs[b].ideal.threads;
        });
        for (std::size_t k = 1; k < by_cpus.size(); ++k) {
            const read_log& a = logs[by_cpus[k - 1]];
            const read_log& b = logs[by_cpus[k]];
            if (a.ideal.threads == b.ideal.threads) {
                err << "sortlog: --scaling takes one log at each CPU count: "
                    << quoted_log_name(a.path) << " and " << quoted_log_name(b.path)
                    << " were both made at " << a.ideal.threads << '\n';
                return sortlog_usage_error;
            }
        }
        if (logs[by_cpus.front()].ideal.threads != 1) {
            err << "sortlog: --scaling needs a log made at 1 CPU, the reference of every "
                   "relative speedup; the fewest here is "
                << logs[by_cpus.front()].ideal.threads << " (sortrun --cpus 1,...)\n";
            return sortlog_usage_error;
        }
        if (logs.size() < 2) {
            err << "sortlog: --scaling needs logs at two CPU counts or more, one at 1\n";
            return sortlog_usage_error;
        }
        std::vector<scaling_log> scaled;
        scaled.reserve(by_cpus.size());
        for (const std::size_t i : by_cpus) {
            scaled.push_back({logs[i].ideal.threads, logs[i].samples, logs[i].summary});
        }
        scaling = scaling_of_logs(scaled);
    }

    std::vector<log_comparison> comparisons;
    if (compares(options.mode)) {
        std::vector<compared_log> compared;
        compared.reserve(logs.size());
        for (const read_log& log : logs) {
            compared.push_back(
                {log.samples, log.summary, log.ideal, log.reading.windows_line_ends});
        }
        comparisons = compare_with_baseline(
            {baseline.samples, baseline.summary, baseline.ideal,
             baseline.reading.windows_line_ends},
            compared, options.noise);
    }
    std::vector<std::string> log_names;
    std::vector<shown_log> shown;
    log_names.reserve(logs.size());
    shown.reserve(logs.size());
    for (const read_log& log : logs) {
        log_names.push_back(log.name);
        shown.push_back({log.name, log.summary, log.ideal});
    }
    const bool several = logs.size() > 1;
    const read_log& first = logs.front();
    const std::string& baseline_name = baseline.name;
    const output_format format = format_of(options.mode);
    const bool every_run = options.mode == output_mode::every_run ||
                           options.mode == output_mode::every_run_markdown;

    // A large log's entries are most of what sortlog holds, and the views
    // read only the summaries and the comparison: where no chart, page or
    // export reads the entries again, they go before the output is made.
    if (options.chart_path.empty() && options.report_path.empty() &&
        (format == output_format::text || format == output_format::markdown)) {
        release_entries(baseline.samples);
        for (read_log& log : logs) release_entries(log.samples);
    }

    // What the logs say together, once for every format: one log's table, or
    // the logs side by side, or the comparison with the baseline.
    std::vector<std::string> scaled_names;
    scaled_names.reserve(by_cpus.size());
    for (const std::size_t i : by_cpus) scaled_names.push_back(logs[i].name);
    document view;
    if (scaling) {
        view = scaling_view(*scaling, scaled_names);
    } else if (compares(options.mode)) {
        view = several ? comparisons_view(comparisons, baseline_name, log_names)
                       : comparison_view(comparisons.front(), baseline_name, first.name);
    } else {
        view = several ? side_by_side_view(shown) : one_log_view(shown.front(), every_run);
    }

    // The chart before the output: a failed chart leaves nothing printed, and
    // a reader of the output that goes away early (sortlog | head) cannot cut
    // the chart short.
    std::string chart_svg;
    if (!options.chart_path.empty() || !options.report_path.empty()) {
        std::ostringstream svg;
        if (scaling) {
            write_scaling_chart(svg, *scaling);
        } else if (compares(options.mode)) {
            // Runs that overlapped are no runs of their own to count.
            const charted_log charted_baseline{baseline_name, runs_told_apart(baseline.samples),
                                               baseline.summary};
            std::vector<charted_log> charted;
            charted.reserve(logs.size());
            for (const read_log& log : logs) {
                charted.push_back({log.name, runs_told_apart(log.samples), log.summary});
            }
            if (several) {
                write_comparisons_chart(svg, charted_baseline, charted, comparisons);
            } else {
                write_comparison_chart(svg, charted_baseline, charted.front(), comparisons.front());
            }
        } else if (several) {
            write_side_by_side_chart(svg, shown);
        } else {
            write_chart(svg, first.samples, first.summary, first.name, first.ideal);
        }
        // A string stream fails only when its memory runs out, and quietly.
        if (!svg) throw std::bad_alloc();
        chart_svg = svg.str();
    }
    if (!options.chart_path.empty()) {
        if (const int error = chart.write(chart_svg); error != 0) {
            err << "sortlog: cannot write the chart " << quoted_name(options.chart_path) << ": "
                << std::strerror(error) << '\n';
            return sortlog_file_error;
        }
    }
    if (!options.report_path.empty()) {
        std::ostringstream page;
        write_html_page(page, page_of(options, view, compares(options.mode) ? &baseline : nullptr,
                                      logs, every_run, chart_svg));
        if (!page) throw std::bad_alloc();
        if (const int error = report.write(page.str()); error != 0) {
            err << "sortlog: cannot write the report " << quoted_name(options.report_path)
                << ": " << std::strerror(error) << '\n';
            return sortlog_file_error;
        }
    }

    switch (format) {
        case output_format::text:
            write_text(out, view);
            break;
        case output_format::markdown:
            write_markdown(out, view);
            break;
        case output_format::csv:
            // The data behind the view, not its words.
            if (scaling) {
                write_scaling_csv(out, *scaling);
            } else if (compares(options.mode)) {
                if (several) {
                    write_comparisons_csv(out, comparisons, log_names);
                } else {
                    write_comparison_csv(out, comparisons.front());
                }
            } else if (several) {
                write_side_by_side_csv(out, shown);
            } else {
                write_csv(out, first.samples);
            }
            break;
        case output_format::json:
            if (scaling) {
                write_scaling_json(out, *scaling, scaled_names);
                break;
            }
            write_json(out, first.samples,
                       {json_date_now(), first.name, first.ideal.threads, first.samples.machine,
                        json_build_type(), project_version()});
            break;
    }
    return sortlog_done;
}

}  // namespace

int run_sortlog(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    return run_sortlog(arguments, {}, out, err);
}

int run_sortlog(const std::vector<std::string>& arguments, const shown_log_names& names,
                std::ostream& out, std::ostream& err) {
    // Cleared so that a failed write's reason is not mistaken for an older one.
    errno = 0;
    int status = sortlog_done;
    try {
        status = run_sortlog_unguarded(arguments, names, out, err);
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
