#include "libsortlog/chart/several_logs_chart.h"

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/series.h"
#include "libsortlog/chart/compare_chart.h"
#include "tests/sortlog/records.h"
#include "tests/sortlog/svg_reading.h"

namespace {

// Runs of the whole series, each size's speedup factor * (1.5 + size / 20
// + run / 100); one trial of the first run failed, and one speedup of the
// last run far above the rest, where wild is set.
std::vector<log_record> runs_of(int count, double factor, bool wild = false) {
    std::vector<log_record> records;
    const std::vector<int> sizes = series_sizes();
    for (int r = 0; r < count; ++r) {
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            double speedup = factor * (1.5 + static_cast<double>(i) / 20 + r / 100.0);
            if (wild && r == count - 1 && i == 9) speedup = 40;
            if (wild && r == 0 && i == 4) {
                log_record failed;
                failed.kind = record_kind::parallel_failure;
                records.push_back(failed);
                continue;
            }
            records.push_back(passed_record(sizes[i], speedup, 1));
        }
    }
    return records;
}

double canvas_height_of(const std::string& svg) {
    const std::size_t at = svg.find(" height=\"");
    return std::stod(svg.substr(at + 9));
}

// The legend's texts: every one inside the canvas, and each line below the
// one before by a line's height at least, unless beside it: nothing
// overflows or overlaps.
void expect_a_legend_that_fits(const std::string& svg) {
    std::vector<svg_text> legend;
    for (const svg_text& t : texts_of(svg)) {
        EXPECT_GE(t.left, 0) << t.text;
        EXPECT_LE(t.right, 1000) << t.text;
        EXPECT_LE(t.baseline, canvas_height_of(svg)) << t.text;
        if (t.left >= 700) legend.push_back(t);
    }
    ASSERT_GT(legend.size(), 5u);
    for (std::size_t i = 1; i < legend.size(); ++i) {
        // A verdict's sign and its words share a line, side by side.
        if (legend[i].left >= legend[i - 1].right) continue;
        EXPECT_GE(legend[i].baseline - legend[i - 1].baseline, legend[i].font_size)
            << legend[i - 1].text << " | " << legend[i].text;
    }
}

struct logs_for_a_chart {
    std::vector<log_samples> samples;
    std::vector<log_summary> summaries;
    explicit logs_for_a_chart(const std::vector<std::vector<log_record>>& logs) {
        samples.reserve(logs.size());
        summaries.reserve(logs.size());
        for (const auto& records : logs) {
            samples.push_back(samples_of(records, {2, false}));
            summaries.push_back(summarise(samples.back()));
        }
    }
};

TEST(write_side_by_side_chart, draws_each_logs_median_and_band_and_names_it) {
    const logs_for_a_chart logs({runs_of(8, 1.0), runs_of(8, 0.7), runs_of(8, 1.2, true)});
    std::vector<shown_log> shown;
    const char* names[] = {"idle.txt", "busy.txt", "other.txt"};
    for (std::size_t i = 0; i < 3; ++i) {
        shown.push_back({names[i], logs.summaries[i], {2, true}});
    }
    std::ostringstream out;
    write_side_by_side_chart(out, shown);
    const std::string svg = out.str();
    const std::vector<std::string> groups = elements(svg, "<g", "log");
    ASSERT_EQ(groups.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(attribute(groups[i], "data-log"), names[i]);
    }
    // Each log's median, its band of intervals, in a colour of its own.
    std::set<std::string> colours;
    for (const std::string& band : elements(svg, "<polygon", "interval")) {
        colours.insert(attribute(band, "fill"));
    }
    EXPECT_EQ(colours.size(), 3u);
    const std::string legend = group_text(svg, "<g class=\"legend\"");
    for (const char* name : {"1: idle.txt", "2: busy.txt", "3: other.txt"}) {
        EXPECT_NE(legend.find(name), std::string::npos) << legend;
    }
    EXPECT_NE(legend.find("ideal 2: --threads"), std::string::npos) << legend;
}

TEST(several_logs_charts, keep_a_legend_of_every_entry_inside_the_canvas_unoverlapped) {
    // Six logs, each with failures, suspect entries over 10 % (the ideal 2
    // lies under most speedups, and is given), a value beyond the axis and
    // a long name.
    std::vector<std::vector<log_record>> records;
    for (int i = 0; i < 7; ++i) records.push_back(runs_of(6, 0.8 + 0.1 * i, true));
    const logs_for_a_chart logs(records);
    std::vector<std::string> names;
    for (int i = 0; i < 7; ++i) {
        names.push_back("results/2026/machine-" + std::string(60, 'a' + static_cast<char>(i)) +
                        "/log.txt");
    }
    std::vector<shown_log> shown;
    for (std::size_t i = 1; i < 7; ++i) {
        shown.push_back({names[i], logs.summaries[i], {2, true}});
    }
    std::ostringstream side_by_side;
    write_side_by_side_chart(side_by_side, shown);
    SCOPED_TRACE("side by side");
    expect_a_legend_that_fits(side_by_side.str());

    std::vector<compared_log> compared;
    std::vector<charted_log> charted;
    for (std::size_t i = 1; i < 7; ++i) {
        compared.push_back({logs.samples[i], logs.summaries[i], {2, true}, i == 1});
        charted.push_back({names[i], 6, logs.summaries[i]});
    }
    const std::vector<log_comparison> comparisons =
        compare_with_baseline({logs.samples[0], logs.summaries[0], {2, true}}, compared);
    std::ostringstream against;
    write_comparisons_chart(against, {names[0], 6, logs.summaries[0]}, charted, comparisons);
    SCOPED_TRACE("against a baseline");
    expect_a_legend_that_fits(against.str());
    EXPECT_EQ(elements(against.str(), "<g", "log").size(), 6u);
    EXPECT_EQ(elements(against.str(), "<rect", "noise-band").size(), 1u);
    // Each log's failed trials and suspect entries are said.
    const std::string against_legend = group_text(against.str(), "<g class=\"legend\"");
    EXPECT_NE(against_legend.find("4 noisy sizes, 1 failed trial, 15 suspect (over 10 %)"), std::string::npos)
        << against_legend;

    // The chart of two logs with every optional entry at once: a Windows
    // log, noisy logs, suspect entries, failed trials, clipped values.
    std::ostringstream two;
    write_comparison_chart(two, {names[0], 6, logs.summaries[0]}, charted.front(),
                           comparisons.front());
    SCOPED_TRACE("two logs");
    const std::string legend = group_text(two.str(), "<g class=\"legend\"");
    for (const char* entry : {"Windows", "suspect", "failed trials", "beyond the axis", "*:"}) {
        EXPECT_NE(legend.find(entry), std::string::npos) << entry << '\n' << legend;
    }
    expect_a_legend_that_fits(two.str());
}

}  // namespace
