/*
 * Checks the SVG that write_comparison_chart draws for a baseline log against a second log. Each
 * test builds records with runs_of and hands them to comparison_chart, which turns them into
 * samples and summaries and renders the chart into a string. The tests then read that string back
 * with the SVG helpers. They check three things: every text stays inside the 1000 by 600 canvas
 * even with a 300-character baseline name, each higher or lower verdict gets a mark above its size
 * inside the frame, and the comparison keeps the frame, first line, axis and clipping of
 * write_chart's chart of one log.
 */
#include "logview/compare_chart.h"

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bench/series.h"
#include "logview/chart.h"
#include "tests/sortlog/records.h"
#include "tests/sortlog/svg_reading.h"

namespace {

// Runs of the whole series, each size's speedup 1.5 + size / 20 + run / 100.
std::vector<log_record> runs_of(int count, double factor = 1) {
    // Records go run by run and, within a run, size by size, so record r * sizes.size() + i is run
    // r's i-th size. Both divisions are done in floating point; for example run r = 2 at the
    // fourth size (i = 3) with factor 1 gets 1.5 + 3 / 20 + 2 / 100 = 1.67.
    std::vector<log_record> records;
    const std::vector<int> sizes = series_sizes();
    for (int r = 0; r < count; ++r) {
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            records.push_back(passed_record(
                sizes[i], factor * (1.5 + static_cast<double>(i) / 20 + r / 100.0), 1));
        }
    }
    return records;
}

// Every size unchanged but those given.
std::vector<size_comparison> verdicts(const std::vector<std::pair<std::size_t, verdict>>& changed) {
    // Only size and outcome are set, and every position in changed must be below
    // series_sizes().size(), the length of the vector it indexes.
    std::vector<size_comparison> comparisons;
    for (const int size : series_sizes()) {
        size_comparison c;
        c.size = size;
        c.outcome = verdict::unchanged;
        comparisons.push_back(c);
    }
    for (const auto& [position, outcome] : changed) comparisons[position].outcome = outcome;
    return comparisons;
}

// The second log is always labelled after.txt. The default ideal of 2 with false is the same ideal
// the third test passes to write_chart, so those two charts differ only in the second log.
std::string comparison_chart(const std::string& baseline_name,
                             const std::vector<log_record>& baseline_records,
                             const std::vector<log_record>& log_records,
                             const std::vector<size_comparison>& comparisons,
                             const ideal_speedup& ideal = {2, false}) {
    const log_samples baseline = samples_of(baseline_records);
    const log_samples log = samples_of(log_records);
    const log_summary baseline_summary = summarise(baseline);
    // The trailing underscore keeps the variable from hiding the log_summary type.
    const log_summary log_summary_ = summarise(log);
    std::ostringstream out;
    write_comparison_chart(out, {baseline_name, baseline.run_count, baseline_summary},
                           {"after.txt", log.run_count, log_summary_}, comparisons, ideal);
    return out.str();
}

TEST(write_comparison_chart, keeps_a_long_file_name_and_every_text_inside_the_canvas) {
    // 8 + 140 + 9 + 134 + 9 = 300 characters, far too long to fit the legend or the subtitle
    // whole.
    const std::string name =
        "results/" + std::string(140, 'b') + "/machine_" + std::string(134, 'W') + "/idle.txt";
    ASSERT_GE(name.size(), 300u);
    // Ten baseline runs against three log runs at 0.8 times the speedups, with the ideal 8 marked
    // as coming from --threads, which puts "ideal 8: --threads" in the legend.
    const std::string svg =
        comparison_chart(name, runs_of(10), runs_of(3, 0.8), verdicts({}), {8, true});
    const std::vector<svg_text> texts = texts_of(svg);
    ASSERT_GT(texts.size(), 20u);
    for (const svg_text& t : texts) {
        EXPECT_GE(t.left, 0) << t.text;
        EXPECT_LE(t.right, 1000) << t.text;
        EXPECT_GE(t.baseline - t.font_size, 0) << t.text;
        EXPECT_LE(t.baseline, 600) << t.text;
    }
    // Both names, shortened in the middle, and both run counts.
    const std::string legend = group_text(svg, "<g class=\"legend\"");
    EXPECT_NE(legend.find("baseline: results/b"), std::string::npos) << legend;
    EXPECT_NE(legend.find("\xE2\x80\xA6"), std::string::npos) << legend;
    EXPECT_NE(legend.find("W/idle.txt 10 runs"), std::string::npos) << legend;
    EXPECT_NE(legend.find("log: after.txt 3 runs"), std::string::npos) << legend;
    EXPECT_NE(legend.find("ideal 8: --threads"), std::string::npos) << legend;
    bool subtitle = false;
    // The subtitle only has to start with the name's beginning and contain its end before "
    // (baseline) against after.txt"; its middle may be shortened.
    for (const svg_text& t : texts) {
        subtitle = subtitle ||
                   (t.text.rfind("results/", 0) == 0 &&
                    t.text.find("/idle.txt (baseline) against after.txt") != std::string::npos);
    }
    EXPECT_TRUE(subtitle);
}

TEST(write_comparison_chart, marks_each_change_inside_the_frame_above_its_size) {
    // The log's speedups are 0.7 times the baseline's. Positions 0 and 17 are lower, 5 is higher
    // and 6 is too_few_runs; every other size stays unchanged.
    const std::string svg = comparison_chart("before.txt", runs_of(5), runs_of(5, 0.7),
                                             verdicts({{0, verdict::lower},
                                                       {5, verdict::higher},
                                                       {6, verdict::too_few_runs},
                                                       {17, verdict::lower}}));
    const svg_area frame = frame_of(svg);
    const std::size_t group = svg.find("<g class=\"log\"");
    ASSERT_NE(group, std::string::npos);
    // Cutting at the first closing group tag after the log group keeps the baseline's median
    // markers out of the count, leaving one marker per size.
    const std::vector<std::string> log_markers =
        elements(svg.substr(group, svg.find("</g>", group) - group), "<path", "median-marker");
    ASSERT_EQ(log_markers.size(), series_sizes().size());
    struct mark_case {
        const char* css_class;
        const char* mark;
        std::vector<std::size_t> positions;
    };
    for (const mark_case& c : std::vector<mark_case>{{"lower", "\xE2\x96\xBC", {0, 17}},
                                                     {"higher", "\xE2\x96\xB2", {5}}}) {
        const std::vector<std::string> marks = elements(svg, "<text", c.css_class);
        ASSERT_EQ(marks.size(), c.positions.size()) << c.css_class;
        for (std::size_t i = 0; i < marks.size(); ++i) {
            const double x = std::stod(attribute(marks[i], "x"));
            const double y = std::stod(attribute(marks[i], "y"));
            EXPECT_NE(marks[i].find(std::string(">") + c.mark + "<"), std::string::npos);
            // The mark's x must match, within 0.1, the first point of the log's median marker at
            // the same size.
            EXPECT_NEAR(x, markers_of(attribute(log_markers[c.positions[i]], "d"))[0].at.first,
                        0.1);
            EXPECT_GT(x - 7, frame.left);  // the whole glyph inside the frame
            EXPECT_LT(x + 7, frame.right);
            EXPECT_GT(y - 12, frame.bottom - 22);  // in the strip under speedup 0
            EXPECT_LT(y, frame.bottom);
        }
    }
    EXPECT_TRUE(elements(svg, "<text", "too_few_runs").empty());
    EXPECT_TRUE(elements(svg, "<text", "unchanged").empty());
}

TEST(write_comparison_chart, shares_the_frame_axis_rule_and_markers_of_the_chart_of_one_log) {
    // The baseline has one preempted serial sort.
    std::vector<log_record> baseline = runs_of(6, 0.8);
    // Entry 3 * sizes + 4 is the fifth size of the fourth run. Its 8.58 lies far above every other
    // speedup, the largest of which is 0.8 × (1.5 + 17 / 20 + 5 / 100) = 1.92.
    baseline[3 * series_sizes().size() + 4].speedup = 8.58;
    const std::string svg = comparison_chart("before.txt", baseline, runs_of(6, 0.8), verdicts({}));

    std::ostringstream one_log;
    const log_samples samples = samples_of(baseline);
    write_chart(one_log, samples, summarise(samples), "before.txt", {2, false});
    const svg_area compared = frame_of(svg);
    const svg_area alone = frame_of(one_log.str());
    EXPECT_DOUBLE_EQ(compared.left, alone.left);
    EXPECT_DOUBLE_EQ(compared.right, alone.right);
    EXPECT_DOUBLE_EQ(compared.top, alone.top);
    EXPECT_DOUBLE_EQ(compared.bottom, alone.bottom);
    EXPECT_EQ(svg.substr(0, svg.find('\n')), one_log.str().substr(0, one_log.str().find('\n')));

    // The outlier is drawn once, as a clipped label holding its value, instead of stretching the
    // axis. The axis stops at 2.5, above both the ideal of 2 and the 1.92 of the other runs.
    EXPECT_EQ(elements(svg, "<g", "clipped").size(), 1u);
    EXPECT_EQ(group_text(svg, "<g class=\"clipped\""), "8.58");
    EXPECT_FALSE(has_text(svg, "5.0"));  // the axis ends at 2.5
    EXPECT_TRUE(has_text(svg, "2.5"));
    for (const char* log : {"<g class=\"baseline\"", "<g class=\"log\""}) {
        const std::size_t group = svg.find(log);
        ASSERT_NE(group, std::string::npos);
        EXPECT_EQ(
            elements(svg.substr(group, svg.find("</g>", group) - group), "<path", "median-marker")
                .size(),
            series_sizes().size())
            << log;
    }
}

}  // namespace
