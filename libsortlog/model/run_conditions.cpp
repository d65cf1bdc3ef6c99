/*
 * Matches the runs.jsonl records beside a log to the log's runs, in order, and applies them.
 * match_run_records first checks that the records line up with the runs. It then derives each
 * run's contended flag, the one CPU count they share, the session's rounds, the machine details
 * and the notes. apply_run_records copies these into the samples, may let the runs' CPU count
 * replace the ideal, and judges the samples again. When runs overlapped in the log or the counts
 * differ, only notes come out.
 */
#include "libsortlog/model/run_conditions.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "libsortlog/format/fixed_text.h"
#include "libsortlog/format/labels.h"
#include "libsortlog/model/suspects.h"
#include "libsortlog/stats/descriptive.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* file_name = "runs.jsonl";

std::string lines_text(const std::vector<long long>& lines) {
    constexpr std::size_t named = 5;
    std::string text;
    for (std::size_t i = 0; i < lines.size() && i < named; ++i) {
        text += (i == 0 ? "" : ", ") + std::to_string(lines[i]);
    }
    if (lines.size() > named) text += ", ...";
    return text;
}

}  // namespace

std::string run_records_path(const std::string& log_path) {
    // Standard input has no directory; the empty path makes apply_run_records return at once.
    if (log_path == "-") return "";
    // "runs/a/log.txt" gives "runs/a/runs.jsonl"; a bare "log.txt" has an empty parent, so the
    // file is looked for as "runs.jsonl" in the current directory.
    return (fs::path(log_path).parent_path() / file_name).string();
}

run_conditions match_run_records(const run_records_reading& reading, const log_samples& samples) {
    run_conditions conditions;
    const std::string source = std::string(file_name) + " beside the log";
    if (!reading.skipped_lines.empty()) {
        conditions.notes.push_back(
            source + ": " +
            count_text(reading.skipped_lines.size(), "line is", "lines are") +
            " no run record, skipped (line " + lines_text(reading.skipped_lines) + ").");
    }
    // Only records that added records are paired with the log's runs, by position, which is why
    // their count must equal run_count below.
    std::vector<const run_conditions_record*> matched;
    for (const run_conditions_record& r : reading.records) {
        if (r.records > 0) matched.push_back(&r);
    }
    // The skipped-lines note above is kept even when the records are not used.
    if (!samples.overlaps.empty()) {
        conditions.notes.push_back(source + " is not used: runs overlapped in the log.");
        return conditions;
    }
    if (matched.size() != samples.run_count) {
        conditions.notes.push_back(
            source + " is not used: it records " +
            count_text(matched.size(), "run", "runs") + " that added records, the log holds " +
            count_text(samples.run_count, "run", "runs") + '.');
        return conditions;
    }
    // No runs on either side: contended stays empty, so apply_run_records stops before touching
    // the ideal.
    if (matched.empty()) return conditions;
    std::size_t contended = 0;
    // Any record with a different CPU count sets this to 0, meaning the runs share no single
    // count.
    conditions.cpus = static_cast<unsigned>(matched.front()->cpus.size());
    for (const run_conditions_record* r : matched) {
        // A record without others_cpu counts as not contended.
        const bool busy = r->others_cpu && *r->others_cpu >= contended_others_cpu;
        conditions.contended.push_back(busy);
        if (busy) ++contended;
        if (r->cpus.size() != conditions.cpus) conditions.cpus = 0;
    }
    conditions.session = matched.front()->session;
    std::vector<unsigned> rounds;
    for (const run_conditions_record* r : matched) {
        // Rounds are gathered only while each record carries the first one's nonempty session and
        // a nonzero round.
        if (r->session.empty() || r->session != conditions.session || r->round == 0) break;
        rounds.push_back(r->round);
    }
    std::vector<unsigned> sorted = rounds;
    std::sort(sorted.begin(), sorted.end());
    // The session is kept only if every matched record gave a round and no round repeats: rounds
    // 1, 2, 2 clear it and leave rounds empty.
    if (rounds.size() == matched.size() &&
        std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end()) {
        conditions.rounds = std::move(rounds);
    } else {
        conditions.session.clear();
    }
    conditions.machine.host = matched.front()->host;
    conditions.machine.cpu_model = matched.front()->cpu_model;
    conditions.machine.logical_cpus = matched.front()->logical_cpus;
    std::vector<double> loads;
    for (const run_conditions_record* r : matched) {
        // A field the records disagree on is cleared or zeroed; the load average is the median of
        // the records that hold one.
        if (r->host != conditions.machine.host) conditions.machine.host.clear();
        if (r->cpu_model != conditions.machine.cpu_model) conditions.machine.cpu_model.clear();
        if (r->logical_cpus != conditions.machine.logical_cpus) conditions.machine.logical_cpus = 0;
        if (r->load_before) loads.push_back(*r->load_before);
    }
    if (!loads.empty()) conditions.machine.load_average = median(loads);
    const std::string during = "other processes used " + fixed_text(contended_others_cpu, 1) +
                               " CPUs or more during ";
    if (contended == matched.size()) {
        conditions.notes.push_back("Warning: every run was contended: " + during +
                                   (contended == 1 ? "it (" : "each (") + file_name + ").");
    } else if (contended > 0) {
        conditions.notes.push_back(std::to_string(contended) + " of " +
                                   count_text(matched.size(), "run", "runs") +
                                   (contended == 1 ? " was" : " were") + " contended: " + during +
                                   (contended == 1 ? "it (" : "each (") + file_name +
                                   "); their entries are suspect.");
    }
    return conditions;
}

void apply_run_records(const std::string& log_path, log_samples& samples, ideal_speedup& ideal) {
    const std::string path = run_records_path(log_path);
    std::error_code ignored;
    // A FIFO or a device of that name could block or never end.
    if (path.empty() || !fs::is_regular_file(path, ignored)) return;
    std::ifstream in(path, std::ios::binary);
    if (!in) return;
    const run_conditions conditions = match_run_records(read_run_records(in), samples);
    samples.run_records_notes = conditions.notes;
    samples.session = conditions.session;
    samples.run_rounds = conditions.rounds;
    samples.machine = conditions.machine;
    if (conditions.contended.empty()) return;
    // A count from an option wins, and a CPU count of 0 (records that differ) leaves the ideal as
    // it was.
    if (!ideal.from_option && conditions.cpus > 0) {
        ideal.threads = conditions.cpus;
        ideal.from_run_records = true;
    }
    samples.contended_runs = conditions.contended;
    // Judged again with the possibly new thread count, so the contended flags and the above-ideal
    // test follow the records.
    rejudge_samples(samples, ideal.threads);
}
