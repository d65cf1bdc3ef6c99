/*
 * Checks what a run appended to its log against a mark taken before the run. mark_of records the
 * log's size and a digest of its text. growth_of rereads the log, checks that it did not shrink
 * and that its first mark.size bytes still give the same digest, then parses only the added text
 * into records and judges whether they form one run of the series. grew_by_one_run and
 * growth_fault both read the resulting log_growth; the latter names the first fault in a fixed
 * order of checks.
 */
#include "runner/log_growth.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string_view>
#include <vector>

#include "common/series.h"
#include "libsortlog/input/log_records.h"

namespace {

// A missing or unreadable file yields an empty text, so mark_of gives size 0 for no log.
std::string whole_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The standard keeps std::hash consistent only within one execution, so a mark and the growth_of
// that checks it belong to the same process.
std::size_t digest_of(std::string_view text) { return std::hash<std::string_view>{}(text); }

// Whether the records are one run's, and where the first one out of the
// series' order is (from 1; 0 when none is).
void judge_run(const std::vector<log_record>& records, log_growth& growth) {
    // A passing record must sit at the series' size of its own place, while a failure may stand at
    // any place within the series' length. A record past the last size is out of order.
    const std::vector<int> sizes = series_sizes();
    for (std::size_t i = 0; i < records.size(); ++i) {
        const log_record& r = records[i];
        const bool in_place =
            i < sizes.size() && (r.kind != record_kind::passed || r.size == sizes[i]);
        if (!in_place) {
            growth.first_out_of_order = i + 1;
            return;
        }
    }
    // With every record in place, the records are one run when all sizes are there or the last is
    // a failure. With N sizes, 5 passes then a failure is one run. 5 passes alone is short:
    // one_run stays false and first_out_of_order 0.
    growth.one_run = !records.empty() &&
                     (records.size() == sizes.size() || records.back().kind != record_kind::passed);
}

}  // namespace

long long file_size(const std::string& path) {
    // Opening at the end makes tellg the size. A missing file gives 0, and so does a failed tellg,
    // which returns -1.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return 0;
    const auto size = static_cast<long long>(in.tellg());
    return size < 0 ? 0 : size;
}

log_mark mark_of(const std::string& path) {
    const std::string text = whole_text(path);
    return {static_cast<long long>(text.size()), digest_of(text)};
}

log_growth growth_of(const std::string& path, const log_mark& before_run) {
    log_growth growth;
    const std::string text = whole_text(path);
    // A negative mark size counts as 0, so the whole log is taken as the run's growth.
    const auto before = static_cast<std::size_t>(before_run.size < 0 ? 0 : before_run.size);
    if (text.size() < before) {
        growth.shrank = true;
        return growth;
    }
    // Only a non-empty prefix is compared, so a log that did not exist before never counts as
    // changed.
    growth.changed_before =
        before > 0 && digest_of(std::string_view(text).substr(0, before)) != before_run.digest;
    // Records begin with a newline, so the added text reads on its own.
    const std::string_view added = std::string_view(text).substr(before);
    const log_contents contents = read_log_records(added);
    growth.records = contents.records.size();
    judge_run(contents.records, growth);
    if (!contents.unreadable.empty()) {
        const auto lines_before =
            static_cast<long long>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(before), '\n'));
        growth.first_bad_line = contents.unreadable.front().first_line + lines_before;
        growth.last_bad_line = contents.unreadable.back().last_line + lines_before;
    }
    return growth;
}

bool grew_by_one_run(const log_growth& growth) {
    // records and first_out_of_order need no check of their own, because judge_run leaves one_run
    // false when there are no records or one is out of order.
    return !growth.shrank && !growth.changed_before && growth.first_bad_line == 0 &&
           growth.one_run;
}

std::string growth_fault(const log_growth& growth) {
    // The first fault in this order wins, so a shrunk log is reported whatever its records are.
    // The result is "" exactly when grew_by_one_run holds.
    if (growth.shrank) return "its log is shorter than before the run";
    if (growth.changed_before) return "its log's text before the run changed during it";
    if (growth.first_bad_line != 0) {
        std::ostringstream text;
        text << "its log grew by text that is no whole record (line";
        if (growth.last_bad_line != growth.first_bad_line) {
            text << "s " << growth.first_bad_line << '-' << growth.last_bad_line;
        } else {
            text << ' ' << growth.first_bad_line;
        }
        text << ')';
        return text.str();
    }
    if (growth.records == 0) return "its log did not grow";
    if (growth.first_out_of_order != 0) {
        return "its log grew by records out of the series' order (from the run's record " +
               std::to_string(growth.first_out_of_order) + " on)";
    }
    if (!growth.one_run) {
        // All records are in order here, so the run is only short or long compared with the
        // series' count of sizes.
        return "its log grew by " + std::to_string(growth.records) + " records, not one run's " +
               std::to_string(series_sizes().size());
    }
    return "";
}
