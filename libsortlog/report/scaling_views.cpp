/*
 * Builds the document for a scaling study across logs taken at different CPU counts. Its parts are
 * the log names, each labelled with its count; a table of speedup, relative speedup, efficiency
 * and Karp-Flatt fraction for each size and count; a table of Amdahl's serial fraction fitted at
 * each size; and notes. The notes explain the figures, warn at the sizes where the fit falls below
 * 0 or above 1 or where the Karp-Flatt fraction rises, and repeat each log's run-record notes
 * under its CPU count. log_names, result.cpus and result.run_records_notes are matched by index.
 */
#include <cmath>
#include <string>
#include <vector>

#include "libsortlog/format/fixed_text.h"
#include "libsortlog/format/labels.h"
#include "libsortlog/format/quoted_name.h"
#include "libsortlog/report/views.h"

namespace {

std::string number_text(double value, int precision) {
    // Any non-finite value, NaN or infinite, prints "-".
    return std::isfinite(value) ? fixed_text(value, precision) : "-";
}

std::string interval_text(const std::optional<interval>& range, int precision) {
    return range ? '[' + fixed_text(range->low, precision) + ", " +
                       fixed_text(range->high, precision) + ']'
                 : "-";
}

std::string cpus_text(unsigned cpus) { return count_text(cpus, "CPU", "CPUs"); }

std::string sizes_text(const std::vector<int>& sizes) {
    // The label is singular or plural by count, then the sizes follow comma-separated: {1000,
    // 2000} gives "sizes 1000, 2000".
    std::string text = sizes.size() == 1 ? "size " : "sizes ";
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        text += (i == 0 ? "" : ", ") + std::to_string(sizes[i]);
    }
    return text;
}

}  // namespace

document scaling_view(const scaling_result& result, const std::vector<std::string>& log_names) {
    document view;
    const std::string level = percent_label(confidence_level) + " interval";

    document_part names;
    names.blocks.push_back(lines_block(
        {"How tbb::parallel_sort scales with the CPUs, in " +
         count_text(log_names.size(), "log", "logs") + ": the speedup over std::sort, and its own "
         "time at 1 CPU over its time at each count"},
        look::title));
    // The loop stops at the shorter of the two lists, so a name without a count, or a count
    // without a name, is left out.
    for (std::size_t i = 0; i < log_names.size() && i < result.cpus.size(); ++i) {
        names.blocks.push_back(
            lines_block({cpus_text(result.cpus[i]) + ": " + name_span(log_names[i])}, look::note));
    }
    view.parts.push_back(std::move(names));

    table_block counts;
    counts.caption = "Each size at each CPU count";
    // In the text table, the groups "speedup" and "parallel sort" put runs of columns under a
    // shared title. The two interval columns share a short header and are told apart by their
    // group, and elsewhere by whole.
    counts.columns = {
        {"size", "size", "", 8, true, false},
        {"cpus", "CPUs", "", 4, true, false},
        {"runs", "runs", "", 5, true, false},
        {"median", "median speedup", "speedup", 7, true, false},
        {level, "speedup " + level, "speedup", 14, false, true},
        {"T1/Tp", "relative speedup T1/Tp", "parallel sort", 6, true, false},
        {level, "relative speedup " + level, "parallel sort", 14, false, true},
        {"effic.", "efficiency", "parallel sort", 6, true, false},
        {"Karp-Flatt", "Karp-Flatt fraction", "", 10, true, false},
    };
    for (const size_scaling& s : result.sizes) {
        // One row for each CPU count within each size, in result's order.
        for (const count_scaling& c : s.counts) {
            counts.rows.push_back({std::to_string(s.size), std::to_string(c.cpus),
                                   std::to_string(c.runs), number_text(c.median_speedup, 2),
                                   interval_text(c.speedup_interval, 2), number_text(c.relative, 2),
                                   interval_text(c.relative_interval, 2),
                                   number_text(c.efficiency, 2), number_text(c.karp_flatt, 3)});
        }
    }
    view.parts.push_back({{table_of(std::move(counts))}});

    table_block fits;
    fits.caption = "Amdahl's serial fraction at each size";
    fits.lead = "Amdahl's serial fraction f, fitted at each size";
    fits.columns = {
        {"size", "size", "", 8, true, false},
        {"f", "serial fraction f", "", 7, true, false},
        {level, "serial fraction " + level, "", 16, false, true},
        {"limit 1/f", "speedup limit 1/f", "", 9, true, false},
        {"Karp-Flatt", "Karp-Flatt fraction", "", 10, false, true},
    };
    std::vector<int> rising;
    std::vector<int> below_zero;
    std::vector<int> above_one;
    for (const size_scaling& s : result.sizes) {
        if (s.karp_flatt_rises) rising.push_back(s.size);
        // A NaN fraction fails both tests and lands in neither list.
        if (s.serial_fraction < 0) below_zero.push_back(s.size);
        if (s.serial_fraction > 1) above_one.push_back(s.size);
        fits.rows.push_back({std::to_string(s.size), number_text(s.serial_fraction, 3),
                             interval_text(s.fraction_interval, 3), number_text(s.limit, 1),
                             s.karp_flatt_rises ? "rises" : ""});
    }
    view.parts.push_back({{table_of(std::move(fits))}});

    document_part notes;
    notes.blocks.push_back(lines_block(
        {"T1/Tp: the parallel sort's median time at 1 CPU over its median time at p CPUs; "
         "efficiency: T1/Tp over p.",
         "f: the least-squares fit of 1/(T1/Tp) = f + (1 - f)/p over the counts; its interval "
         "and T1/Tp's are bootstrap percentiles of " +
             std::to_string(result.resamples) +
             " resamples, each count's runs drawn within that count, seed " +
             std::to_string(result.seed) + ".",
         "Karp-Flatt: (1/(T1/Tp) - 1/p) / (1 - 1/p), the serial fraction of one count alone."},
        look::note));
    // A warning naming the sizes where a fit does not hold, and why.
    const auto warn_at = [&notes](const std::vector<int>& sizes, const std::string& what,
                                  const std::string& why) {
        // An empty size list adds no block.
        if (sizes.empty()) return;
        notes.blocks.push_back(
            lines_block({"Warning: " + what + " at " + sizes_text(sizes) + ": " + why}, look::warning));
    };
    // A fit outside [0, 1] is no fraction of the work: say what it means
    // rather than let it pass as one.
    warn_at(below_zero, "f is below 0",
            "the parallel sort gained more than the CPUs it was given (more cache with more "
            "CPUs, or a slow run at 1 CPU); no serial fraction explains that, and there is no "
            "limit 1/f.");
    warn_at(above_one, "f is above 1",
            "the parallel sort was slower with more CPUs than with one; Amdahl's law, which "
            "never slows down, does not fit there.");
    warn_at(rising, "the Karp-Flatt fraction rises with the CPUs",
            "the overhead grows with the CPUs (contention, memory bandwidth), which Amdahl's "
            "law leaves out; its f does not fit there.");
    // Each log's run records, named by the log's count.
    const std::string warning = "Warning: ";
    // The loop is bounded by both lists, as the names are.
    for (std::size_t i = 0; i < result.run_records_notes.size() && i < result.cpus.size(); ++i) {
        for (const std::string& note : result.run_records_notes[i]) {
            // A note starting "Warning: " has the prefix cut off and put back before the CPU
            // count, and is styled as a warning. So "Warning: x" from a 4-CPU log becomes
            // "Warning: " + cpus_text(4) + ": x", and any other note becomes cpus_text(4) + ": " +
            // note.
            const bool warns = note.rfind(warning, 0) == 0;
            const std::string said = warns ? note.substr(warning.size()) : note;
            notes.blocks.push_back(
                lines_block({(warns ? warning : "") + cpus_text(result.cpus[i]) + ": " + said},
                            warns ? look::warning : look::note));
        }
    }
    view.parts.push_back(std::move(notes));
    return view;
}
