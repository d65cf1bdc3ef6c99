#pragma once

#include <iosfwd>
#include <vector>

#include "libsortlog/chart/compare_chart.h"
#include "libsortlog/compare/compare.h"
#include "libsortlog/report/views.h"

// Charts of several logs, each log in its own colour and median marker (so
// that they can be told apart in grey too), the legend naming each log
// (shortened in the middle to fit) with its runs.

// The logs side by side: each log's median speedup as a line with markers
// over a band of its 95% interval, on the frame and axes of the chart of one
// log; each ideal as a dashed line (one per thread count); each median
// beyond the axis a marker on the top edge with its value. The legend says
// each log's ideal and where it came from, and where a log has them, its
// failed trials, its suspect entries and its noisy sizes.
void write_side_by_side_chart(std::ostream& out, const std::vector<shown_log>& logs);

// Each log's change against the baseline (compare_with_baseline), per size:
// its estimate as a line with markers over a band of its interval at the
// family's level, on a change axis fitted as the comparison chart's is (an
// interval beyond is cut at the edge), with the noise band and no change.
// The legend names the baseline and each log with its runs and headline, the
// level of the intervals and their family.
void write_comparisons_chart(std::ostream& out, const charted_log& baseline,
                             const std::vector<charted_log>& logs,
                             const std::vector<log_comparison>& comparisons);
