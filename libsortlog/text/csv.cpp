/*
 * Writes the CSV exports: one row per log entry, several logs' per-size summaries side by side,
 * and comparisons against a baseline. write_csv walks the entries grouped by run and writes passes
 * and failures with different empty fields. The local write_csv_row writes the same 19 comparison
 * fields as the text report, then four more for the sequential and parallel time-change intervals,
 * matching the 23 names of csv.h's comparison header. Numbers are written with six decimals, and
 * missing or infinite values are left as empty fields.
 */
#include "libsortlog/text/csv.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <ostream>

#include "libsortlog/format/escape.h"
#include "libsortlog/format/fixed_text.h"

namespace {

const char* status_name(record_kind kind) {
    switch (kind) {
        case record_kind::passed:
            return "passed";
        case record_kind::serial_failure:
            return "serial_failure";
        case record_kind::parallel_failure:
            return "parallel_failure";
    }
    // A value outside the three enumerators gives an empty status.
    return "";
}

// A number at the log's precision; empty for none, or an infinite one.
std::string csv_number(double value, int precision) {
    return std::isfinite(value) ? fixed_text(value, precision) : "";
}

// Only NaN is left empty; other values print with six significant digits.
std::string csv_p(double p) {
    if (std::isnan(p)) return "";
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", p);
    return text;
}

// The field stays empty unless the thread count is known and the ideal fits the log.
std::string csv_ideal(const ideal_speedup& ideal) {
    return ideal.threads > 0 && ideal.fits ? std::to_string(ideal.threads) : "";
}

void write_csv_row(std::ostream& out, const std::string& size, const size_comparison& c,
                   double confidence, const log_comparison& comparison) {
    out << size << ',' << c.baseline_runs << ',' << csv_number(c.baseline_median_speedup, 6) << ','
        << c.runs << ',' << csv_number(c.median_speedup, 6) << ',' << csv_number(c.change, 6) << ','
        << (c.change_interval ? csv_number(c.change_interval->low, 6) : "") << ','
        << (c.change_interval ? csv_number(c.change_interval->high, 6) : "") << ','
        << csv_p(c.p_value) << ',' << csv_p(c.p_holm) << ',' << csv_number(c.sequential_change, 6)
        << ',' << csv_number(c.parallel_change, 6) << ',' << verdict_name(c.outcome) << ','
        << c.baseline_failures << ',' << c.failures << ','
        << (c.change_interval ? csv_p(confidence) : "") << ',' << (c.noisy ? 1 : 0) << ','
        << csv_ideal(comparison.baseline_ideal) << ',' << csv_ideal(comparison.log_ideal);
    // Four fields are written, low and high for the sequential interval and then for the parallel
    // one. A missing interval leaves both of its fields empty.
    for (const std::optional<interval>& range :
         {c.sequential_change_interval, c.parallel_change_interval}) {
        out << ',' << (range ? csv_number(range->low, 6) : "") << ','
            << (range ? csv_number(range->high, 6) : "");
    }
    out << '\n';
}

}  // namespace

void write_csv(std::ostream& out, const log_samples& samples) {
    out << csv_header << '\n';
    // Entries come grouped by run, one inner vector per run, and are written in that order.
    const std::vector<std::vector<log_entry>> runs = entries_by_run(samples);
    for (const std::vector<log_entry>& run : runs) {
        for (const log_entry& entry : run) {
            // Where runs overlapped, which entries make one run is not known:
            // no number.
            if (const auto told_apart = told_apart_index(samples.overlaps, entry.run)) {
                // The index counts from 0 and is written from 1.
                out << *told_apart + 1;
            }
            // position counts from 0 and indexes samples.sizes to find the entry's size.
            out << ',' << entry.position + 1 << ',' << samples.sizes[entry.position].size << ','
                << status_name(entry.kind) << ',';
            // The trailing comma leaves the location field empty for a pass, so every row keeps
            // the header's 8 fields.
            if (entry.kind == record_kind::passed) {
                // The log's own precision: the values come back as they were written.
                out << fixed_text(entry.sequential_seconds, 6) << ','
                    << fixed_text(entry.parallel_seconds, 6) << ',' << fixed_text(entry.speedup, 6)
                    << ",\n";
            } else {
                // The three commas leave the sequential time, the parallel time and the speedup
                // empty before the location.
                out << ",,," << location_of(samples, entry) << '\n';
            }
        }
    }
}

void write_side_by_side_csv(std::ostream& out, const std::vector<shown_log>& logs) {
    out << side_by_side_csv_header << '\n';
    for (const shown_log& log : logs) {
        // The name and the ideal are computed once per log and repeated on each of its size rows.
        const std::string name = csv_text(log.name);
        const std::string ideal = csv_ideal(log.ideal);
        for (const size_summary& s : log.summary.sizes) {
            out << name << ',' << s.size << ',' << s.runs << ',' << s.failures << ','
                << csv_number(s.median_speedup, 6) << ','
                << (s.median_interval ? csv_number(s.median_interval->low, 6) : "") << ','
                << (s.median_interval ? csv_number(s.median_interval->high, 6) : "") << ','
                << s.suspects << ',' << (noisy(s) ? 1 : 0) << ',' << ideal << '\n';
        }
    }
}

void write_comparison_csv(std::ostream& out, const log_comparison& comparison) {
    out << comparison_csv_header << '\n';
    for (const size_comparison& c : comparison.sizes) {
        // Every row ends with the two time-change intervals, after the fields that the shorter
        // header shares.
        write_csv_row(out, std::to_string(c.size), c, comparison.size_confidence, comparison);
    }
    write_csv_row(out, "all", comparison.headline, comparison.headline_confidence, comparison);
}

void write_comparisons_csv(std::ostream& out, const std::vector<log_comparison>& comparisons,
                           const std::vector<std::string>& log_names) {
    out << "log," << comparison_csv_header << '\n';
    for (std::size_t i = 0; i < comparisons.size(); ++i) {
        const log_comparison& comparison = comparisons[i];
        // Each row repeats the log's name first. log_names must have at least as many entries as
        // comparisons.
        const std::string log = csv_text(log_names[i]) + ',';
        for (const size_comparison& c : comparison.sizes) {
            out << log;
            write_csv_row(out, std::to_string(c.size), c, comparison.size_confidence, comparison);
        }
        out << log;
        write_csv_row(out, "all", comparison.headline, comparison.headline_confidence,
                      comparison);
    }
}
