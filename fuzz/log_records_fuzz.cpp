// libFuzzer harness: any bytes as a log, through reading, placing in runs and
// every output, the JSON export and the comparison included. Beyond the sanitizers it checks what
// the outputs rely on: records and skipped text come in file order within the file's lines, and the
// runs' positions rise within the series. Where the C++ library has floating-point from_chars, the
// reader's own conversion of numbers must agree with it on the same bytes, to the bit.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string_view>

#include "bench/series.h"
#include "logview/chart.h"
#include "logview/compare.h"
#include "logview/compare_chart.h"
#include "logview/compare_report.h"
#include "logview/csv.h"
#include "logview/json.h"
#include "logview/log_records.h"
#include "logview/run_list.h"
#include "logview/runs.h"
#include "logview/statistics.h"
#include "logview/table.h"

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

    std::ostringstream out;
    const log_summary summary = summarise(placed.runs, sizes, 2);
    write_table(out, summary);
    write_runs_overview(out, summary);
    write_every_run(out, summary);
    write_csv(out, placed.runs);
    write_chart(out, placed.runs, summary, 2);
    write_json(out, placed.runs, sizes, {"date", "log", 2, "release"});

    // The log against its first half as the baseline.
    const std::vector<log_run> first_half(
        placed.runs.begin(),
        placed.runs.begin() + static_cast<std::ptrdiff_t>(placed.runs.size() / 2));
    const std::vector<size_comparison> comparisons =
        compare_speedups(first_half, placed.runs, sizes);
    check(comparisons.size() == sizes.size());
    for (const size_comparison& c : comparisons) {
        check(std::isnan(c.p_value) || (c.p_value >= 0 && c.p_value <= 1));
    }
    write_comparison_table(out, comparisons, "baseline", "log", "2");
    write_comparison_csv(out, comparisons);
    write_comparison_chart(out, {"baseline", first_half.size(), summarise(first_half, sizes)},
                           {"log", placed.runs.size(), summary}, comparisons, 2, "2");
    return 0;
}
