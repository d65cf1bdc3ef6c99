/*
 * Writes the per-run part of a summary: each run's entry and failure counts and its speedup at the
 * largest size it passed. A short log gets every run listed. A longer one gets the lowest-speedup
 * and highest-speedup runs at the largest size, then the runs with failures, as overview_of_runs
 * picks them. Every line goes through write_run, which numbers a run from 1 by its place in
 * summary.runs.
 */
#include "logview/run_list.h"

#include <ostream>
#include <vector>

#include "logview/fixed_text.h"

namespace {

void write_run(std::ostream& out, const log_summary& summary, std::size_t index) {
    const run_summary& r = summary.runs[index];
    out << "run " << index + 1 << ": " << r.entries << (r.entries == 1 ? " entry, " : " entries, ")
        << r.failures << (r.failures == 1 ? " failure, " : " failures, ");
    // summarise sets largest_size only from passing entries, so 0 marks a run that passed no size,
    // and its speedup field then carries nothing.
    if (r.largest_size == 0) {
        out << "no passing trial\n";
    } else {
        out << "speedup " << fixed_text(r.speedup_at_largest, 2) << " at size " << r.largest_size
            << '\n';
    }
}

void write_runs(std::ostream& out, const log_summary& summary,
                const std::vector<std::size_t>& indices) {
    for (const std::size_t i : indices) write_run(out, summary, i);
}

}  // namespace

void write_every_run(std::ostream& out, const log_summary& summary) {
    out << '\n' << summary.runs.size() << (summary.runs.size() == 1 ? " run\n" : " runs\n");
    for (std::size_t i = 0; i < summary.runs.size(); ++i) write_run(out, summary, i);
}

void write_runs_overview(std::ostream& out, const log_summary& summary) {
    // Up to runs_listed_in_full runs, the full list with its own header is all that is written.
    if (summary.runs.size() <= runs_listed_in_full) {
        write_every_run(out, summary);
        return;
    }
    const runs_overview o = overview_of_runs(summary, runs_named_at_each_end, failed_runs_named);
    out << '\n' << summary.runs.size() << " runs (sortlog --runs lists every one)\n";
    if (!o.lowest.empty()) {
        out << "lowest speedup at size " << o.largest_size << ", of the " << o.passed_at_largest
            << (o.passed_at_largest == 1 ? " run" : " runs") << " that passed it:\n";
        write_runs(out, summary, o.lowest);
    }
    if (!o.highest.empty()) {
        out << "highest speedup at size " << o.largest_size << ":\n";
        write_runs(out, summary, o.highest);
    }
    if (o.failed_runs == 0) {
        out << "no run has a failure\n";
        return;
    }
    out << o.failed_runs << (o.failed_runs == 1 ? " run has" : " runs have") << " failures";
    // with_failures can name fewer runs than failed_runs counts: 7 failed runs with 5 named prints
    // "7 runs have failures, the first 5:".
    if (o.with_failures.size() < o.failed_runs) out << ", the first " << o.with_failures.size();
    out << ":\n";
    write_runs(out, summary, o.with_failures);
}
