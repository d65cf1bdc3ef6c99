// libFuzzer harness: any bytes as a log, through reading, placing in runs,
// gathering the samples and every output, the JSON export and the comparison
// included. Beyond the sanitizers it checks what the outputs rely on: records
// and skipped text come in file order within the file's lines, the runs'
// positions rise within the series, and every placed entry is a sample, a
// failure or damaged, the samples all plausible values. Where the C++ library
// has floating-point from_chars, the reader's own conversion of numbers must
// agree with it on the same bytes, to the bit.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string_view>

#include "common/series.h"
#include "libsortlog/chart/chart.h"
#include "libsortlog/compare/compare.h"
#include "libsortlog/chart/compare_chart.h"
#include "libsortlog/report/views.h"
#include "libsortlog/text/csv.h"
#include "libsortlog/text/json.h"
#include "libsortlog/format/read_fixed.h"
#include "libsortlog/input/log_records.h"
#include "libsortlog/input/run_placement.h"
#include "libsortlog/model/suspects.h"
#include "libsortlog/model/summary.h"
#include "libsortlog/text/markdown.h"
#include "libsortlog/text/text_writer.h"
#include "common/version.h"

namespace {

void check(bool holds) {
    if (!holds) std::abort();
}

// The number at the start of text, read by the reader and by from_chars.
void check_number_against_from_chars(std::string_view text) {
#if defined(__cpp_lib_to_chars)
    double own = 0;
    const std::size_t own_end = read_fixed(text, 0, own);
    double library = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), library, std::chars_format::fixed);
    if (error != std::errc{}) {
        check(own_end == std::string_view::npos);
        return;
    }
    check(own_end == static_cast<std::size_t>(end - text.data()));
    check(std::memcmp(&own, &library, sizeof own) == 0 ||
          (std::isnan(own) && std::isnan(library) && std::signbit(own) == std::signbit(library)));
#else
    static_cast<void>(text);
#endif
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const long long lines = 1 + std::count(text.begin(), text.end(), '\n');

    check_number_against_from_chars(text);
    const log_contents contents = read_log_records(text);
    long long previous_line = 0;
    for (const log_record& r : contents.records) {
        check(r.line >= previous_line && r.line <= lines);
        previous_line = r.line;
    }
    for (const unreadable_text& u : contents.unreadable) {
        check(u.first_line >= 1 && u.first_line <= u.last_line && u.last_line <= lines);
    }

    static const std::vector<int> sizes = series_sizes();
    const placed_log placed = place_in_runs(contents.records, sizes);
    std::size_t placed_count = placed.unplaced.size();
    for (const log_run& run : placed.runs) {
        check(!run.entries.empty());
        for (std::size_t i = 0; i < run.entries.size(); ++i) {
            check(run.entries[i].position < sizes.size());
            check(i == 0 || run.entries[i].position > run.entries[i - 1].position);
        }
        placed_count += run.entries.size();
    }
    check(placed_count == contents.records.size());

    const log_samples samples = gather_judged_samples(placed.runs, sizes, {2, false});
    std::size_t gathered = 0;
    for (const size_samples& at : samples.sizes) {
        gathered += at.passing.size() + at.failures.size() + at.damaged.size();
        for (const log_entry& e : at.passing) {
            for (const double v : {e.sequential_seconds, e.parallel_seconds, e.speedup}) {
                check(v >= 0 && v <= 1e9);
            }
        }
        for (const log_entry& e : at.damaged) check(!damage_of(e).empty());
    }
    check(gathered + placed.unplaced.size() == contents.records.size());

    std::ostringstream out;
    const log_summary summary = summarise(samples);
    write_text(out, one_log_view({"log", summary, {2, false}}, false));
    write_text(out, one_log_view({"log", summary, {2, false}}, true));
    write_markdown(out, one_log_view({"log", summary, {2, false}}, true));
    write_csv(out, samples);
    write_chart(out, samples, summary, "log", {2, false});
    write_json(out, samples, {"date", "log", 2, {}, "release", project_version()});

    // The log against its first half as the baseline.
    const std::vector<log_run> first_half(
        placed.runs.begin(),
        placed.runs.begin() + static_cast<std::ptrdiff_t>(placed.runs.size() / 2));
    // The baseline leaves its suspects out, so both ways of judging them run.
    const log_samples baseline = gather_judged_samples(first_half, sizes, {2, true});
    const log_summary baseline_summary = summarise(baseline);
    const log_comparison comparison =
        compare_logs({baseline, baseline_summary, {2, false}}, {samples, summary, {2, false}});
    check(comparison.sizes.size() == sizes.size());
    for (const size_comparison& c : comparison.sizes) {
        check(std::isnan(c.p_value) || (c.p_value >= 0 && c.p_value <= 1));
        check(std::isnan(c.p_holm) || (c.p_holm >= c.p_value && c.p_holm <= 1));
        // An interval is there exactly where a verdict other than too_few_runs is.
        check(c.change_interval.has_value() == (c.outcome != verdict::too_few_runs));
        if (c.change_interval) {
            check(c.change_interval->low <= c.change && c.change <= c.change_interval->high);
        }
        // The verdict is the printed interval's.
        check(c.outcome == judge_change(c.change_interval, comparison.noise));
    }
    // No headline over nothing.
    check(comparison.headline.runs > 0 || comparison.headline.outcome == verdict::too_few_runs);
    write_text(out, comparison_view(comparison, "baseline", "log"));
    write_markdown(out, comparison_view(comparison, "baseline", "log"));
    write_comparison_csv(out, comparison);
    write_comparison_chart(out, {"baseline", baseline.run_count, baseline_summary},
                           {"log", samples.run_count, summary}, comparison);
    return 0;
}
