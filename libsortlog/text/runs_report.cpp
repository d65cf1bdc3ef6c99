/*
 * Builds the run listing every output shares and prints it as text. list_runs either lists every
 * run or uses overview_of_runs to pick the runs with the lowest and highest speedup at the largest
 * size and the first failed runs. It then adds the suspect entries through list_suspects and puts
 * any overlap statement first through add_overlap. write_listing turns the listing into lines
 * through run_text, suspect_place and suspect_reason, which take indices into summary.runs and
 * summary.suspects.
 */
#include "libsortlog/text/runs_report.h"

#include <algorithm>
#include <ostream>
#include <vector>

#include "libsortlog/format/fixed_text.h"
#include "libsortlog/format/labels.h"
#include "libsortlog/model/suspects.h"

std::string run_text(const log_summary& summary, std::size_t index) {
    const run_summary& r = summary.runs[index];
    std::string text = count_text(r.entries, "entry", "entries") + ", " +
                       count_text(r.failures, "failure", "failures") + ", ";
    // A largest_size of 0 marks a run with no passing trial at any size.
    if (r.largest_size == 0) return text + "no passing trial";
    return text + "speedup " + fixed_text(r.speedup_at_largest, 2) + " at size " +
           std::to_string(r.largest_size);
}

std::string suspect_place(const log_summary& summary, std::size_t i) {
    const log_entry& e = summary.suspects[i];
    // Runs are stored from 0 and shown from 1; position indexes summary.sizes.
    return "run " + std::to_string(e.run + 1) + ", size " +
           std::to_string(summary.sizes[e.position].size);
}

std::string suspect_reason(const log_summary& summary, std::size_t i) {
    return suspicion_text(summary.suspects[i], summary.rules.ideal_threads);
}

namespace {

// The first count suspect entries, after a lead that says how many there are.
void list_suspects(runs_listing& listing, const log_summary& summary, std::size_t count) {
    const std::vector<log_entry>& suspects = summary.suspects;
    // With no suspect, the lead stays empty, and write_listing then prints no suspect section.
    if (suspects.empty()) return;
    std::string& lead = listing.suspects_lead;
    lead = count_text(suspects.size(), "suspect entry", "suspect entries");
    if (summary.rules.exclude_suspect) lead += ", left out of every figure";
    if (count < suspects.size()) lead += ", the first " + std::to_string(count);
    // The count is capped at the number of suspects; the full listing asks for every suspect.
    listing.suspects_shown = std::min(count, suspects.size());
}

}  // namespace

runs_overview overview_of_runs(const log_summary& summary, std::size_t extremes,
                               std::size_t failures) {
    runs_overview overview;
    // The maximum must be known before ranking, so it takes its own pass.
    for (const run_summary& r : summary.runs) {
        overview.largest_size = std::max(overview.largest_size, r.largest_size);
    }
    std::vector<std::size_t> ranked;
    for (std::size_t i = 0; i < summary.runs.size(); ++i) {
        const run_summary& r = summary.runs[i];
        // Only runs that reached the overall largest size are ranked. When no run passed anything,
        // the largest size is 0 and no run is ranked.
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
    // Reverse iterators put the fastest first.
    overview.highest.assign(ranked.rbegin(), ranked.rbegin() + static_cast<std::ptrdiff_t>(high));
    return overview;
}

namespace {

// Where runs overlapped, the runs listed are those before: a statement that
// comes first in the listing.
void add_overlap(runs_listing& listing, const log_summary& summary) {
    if (summary.overlap.line == 0) return;
    // The statement is placed before every group, and its empty run list makes it print as a
    // statement.
    listing.groups.insert(listing.groups.begin(),
                          {"runs overlapped from line " + std::to_string(summary.overlap.line) +
                               " on: the runs before it alone are told apart, the later entries "
                               "count per size only",
                           {}});
}

}  // namespace

runs_listing list_runs(const log_summary& summary, bool every) {
    runs_listing listing;
    // With every set, or with at most runs_listed_in_full runs, one group without a lead holds all
    // the runs in log order.
    if (every || summary.runs.size() <= runs_listed_in_full) {
        listing.count_line = count_text(summary.runs.size(), "run", "runs");
        run_group all;
        for (std::size_t i = 0; i < summary.runs.size(); ++i) all.runs.push_back(i);
        listing.groups.push_back(all);
        list_suspects(listing, summary, summary.suspects.size());
        add_overlap(listing, summary);
        return listing;
    }
    const runs_overview o = overview_of_runs(summary, runs_named_at_each_end, failed_runs_named);
    listing.count_line = std::to_string(summary.runs.size()) + " runs (sortlog --runs lists every one)";
    if (!o.lowest.empty()) {
        listing.groups.push_back({"lowest speedup at size " + std::to_string(o.largest_size) +
                                      ", of the " +
                                      count_text(o.passed_at_largest, "run", "runs") +
                                      " that passed it",
                                  o.lowest});
    }
    if (!o.highest.empty()) {
        listing.groups.push_back(
            {"highest speedup at size " + std::to_string(o.largest_size), o.highest});
    }
    if (o.failed_runs == 0) {
        listing.groups.push_back({"no run has a failure", {}});
    } else {
        std::string lead = count_text(o.failed_runs, "run has", "runs have") + " failures";
        // For example, with 8 failed runs and 5 named, the lead reads "8 runs have failures, the
        // first 5".
        if (o.with_failures.size() < o.failed_runs) {
            lead += ", the first " + std::to_string(o.with_failures.size());
        }
        listing.groups.push_back({lead, o.with_failures});
    }
    list_suspects(listing, summary, suspect_entries_named);
    add_overlap(listing, summary);
    return listing;
}

namespace {

void write_listing(std::ostream& out, const log_summary& summary, const runs_listing& listing) {
    out << '\n' << listing.count_line << '\n';
    for (const run_group& group : listing.groups) {
        // A lead with no runs under it is a statement, not a heading.
        if (!group.lead.empty()) out << group.lead << (group.runs.empty() ? "\n" : ":\n");
        for (const std::size_t i : group.runs) {
            out << "run " << i + 1 << ": " << run_text(summary, i) << '\n';
        }
    }
    if (listing.suspects_lead.empty()) return;
    out << listing.suspects_lead << ":\n";
    for (std::size_t i = 0; i < listing.suspects_shown; ++i) {
        out << suspect_place(summary, i) << ": " << suspect_reason(summary, i) << '\n';
    }
}

}  // namespace

void write_every_run(std::ostream& out, const log_summary& summary) {
    write_listing(out, summary, list_runs(summary, true));
}

void write_runs_overview(std::ostream& out, const log_summary& summary) {
    write_listing(out, summary, list_runs(summary, false));
}
