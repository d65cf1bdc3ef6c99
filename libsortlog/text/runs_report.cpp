#include "libsortlog/text/runs_report.h"

#include <algorithm>
#include <ostream>
#include <vector>

#include "libsortlog/format/fixed_text.h"
#include "libsortlog/format/labels.h"
#include "libsortlog/model/suspects.h"

namespace {

void write_run(std::ostream& out, const log_summary& summary, std::size_t index) {
    const run_summary& r = summary.runs[index];
    out << "run " << index + 1 << ": " << count_text(r.entries, "entry", "entries") << ", "
        << count_text(r.failures, "failure", "failures") << ", ";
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

// The first count suspect entries, after a line that says how many there are.
void write_suspects(std::ostream& out, const log_summary& summary, std::size_t count) {
    const std::vector<log_entry>& suspects = summary.suspects;
    if (suspects.empty()) return;
    out << count_text(suspects.size(), "suspect entry", "suspect entries");
    if (summary.rules.exclude_suspect) out << ", left out of every figure";
    if (count < suspects.size()) out << ", the first " << count;
    out << ":\n";
    for (std::size_t i = 0; i < suspects.size() && i < count; ++i) {
        const log_entry& e = suspects[i];
        out << "run " << e.run + 1 << ", size " << summary.sizes[e.position].size << ": "
            << suspicion_text(e, summary.rules.ideal_threads) << '\n';
    }
}

}  // namespace

runs_overview overview_of_runs(const log_summary& summary, std::size_t extremes,
                               std::size_t failures) {
    runs_overview overview;
    for (const run_summary& r : summary.runs) {
        overview.largest_size = std::max(overview.largest_size, r.largest_size);
    }
    std::vector<std::size_t> ranked;
    for (std::size_t i = 0; i < summary.runs.size(); ++i) {
        const run_summary& r = summary.runs[i];
        if (r.largest_size == overview.largest_size && r.largest_size != 0) ranked.push_back(i);
        if (r.failures > 0) {
            ++overview.failed_runs;
            if (overview.with_failures.size() < failures) overview.with_failures.push_back(i);
        }
    }
    overview.passed_at_largest = ranked.size();
    // Ties keep log order, so the same log always names the same runs.
    std::stable_sort(ranked.begin(), ranked.end(), [&summary](std::size_t a, std::size_t b) {
        return summary.runs[a].speedup_at_largest < summary.runs[b].speedup_at_largest;
    });
    // Short lists split the runs between the two ends rather than name one twice.
    const std::size_t low = std::min(extremes, (ranked.size() + 1) / 2);
    const std::size_t high = std::min(extremes, ranked.size() - low);
    overview.lowest.assign(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(low));
    overview.highest.assign(ranked.rbegin(), ranked.rbegin() + static_cast<std::ptrdiff_t>(high));
    return overview;
}

namespace {

// Where runs overlapped, the runs listed are those before.
void write_overlap(std::ostream& out, const log_summary& summary) {
    if (summary.overlap.line == 0) return;
    out << "runs overlapped from line " << summary.overlap.line
        << " on: the runs before it alone are told apart, the later entries count per size only\n";
}

}  // namespace

void write_every_run(std::ostream& out, const log_summary& summary) {
    out << '\n' << count_text(summary.runs.size(), "run", "runs") << '\n';
    write_overlap(out, summary);
    for (std::size_t i = 0; i < summary.runs.size(); ++i) write_run(out, summary, i);
    write_suspects(out, summary, summary.suspects.size());
}

void write_runs_overview(std::ostream& out, const log_summary& summary) {
    if (summary.runs.size() <= runs_listed_in_full) {
        write_every_run(out, summary);
        return;
    }
    const runs_overview o = overview_of_runs(summary, runs_named_at_each_end, failed_runs_named);
    out << '\n' << summary.runs.size() << " runs (sortlog --runs lists every one)\n";
    write_overlap(out, summary);
    if (!o.lowest.empty()) {
        out << "lowest speedup at size " << o.largest_size << ", of the "
            << count_text(o.passed_at_largest, "run", "runs") << " that passed it:\n";
        write_runs(out, summary, o.lowest);
    }
    if (!o.highest.empty()) {
        out << "highest speedup at size " << o.largest_size << ":\n";
        write_runs(out, summary, o.highest);
    }
    if (o.failed_runs == 0) {
        out << "no run has a failure\n";
    } else {
        out << count_text(o.failed_runs, "run has", "runs have") << " failures";
        if (o.with_failures.size() < o.failed_runs) {
            out << ", the first " << o.with_failures.size();
        }
        out << ":\n";
        write_runs(out, summary, o.with_failures);
    }
    write_suspects(out, summary, suspect_entries_named);
}
