#include "libsortlog/text/csv.h"

#include <ostream>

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
    return "";
}

}  // namespace

void write_csv(std::ostream& out, const log_samples& samples) {
    out << csv_header << '\n';
    const std::vector<std::vector<log_entry>> runs = entries_by_run(samples);
    // Past an overlap, which entries make one run is not known: no number.
    const std::size_t told_apart = runs_told_apart(samples);
    for (const std::vector<log_entry>& run : runs) {
        for (const log_entry& entry : run) {
            const log_record& r = entry.record;
            if (entry.run < told_apart) out << entry.run + 1;
            out << ',' << entry.position + 1 << ',' << samples.sizes[entry.position].size << ','
                << status_name(r.kind) << ',';
            if (r.kind == record_kind::passed) {
                // The log's own precision: the values come back as they were written.
                out << fixed_text(r.sequential_seconds, 6) << ','
                    << fixed_text(r.parallel_seconds, 6) << ',' << fixed_text(r.speedup, 6)
                    << ",\n";
            } else {
                out << ",,," << r.location << '\n';
            }
        }
    }
}
