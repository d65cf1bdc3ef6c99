/*
 * Checks the SVG that write_comparison_chart produces by parsing it back, not by matching it
 * whole. Each test builds baseline and log records with runs_of or reads made-up logs, and builds
 * a log_comparison by hand with verdicts or through compare_logs. It renders them, mostly through
 * comparison_chart, which sets both ideals and summarises both logs first. It then reads
 * positions, classes, fills and legend text out of the SVG with the svg_reading helpers. From
 * these it asserts the layout: every text inside the canvas, verdict signs under their sizes,
 * intervals on a fitted change axis with cut marks, and frame and markers shared with the chart of
 * one log.
 */
#include "libsortlog/chart/compare_chart.h"

#include <cmath>
#include <limits>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "common/series.h"
#include "libsortlog/chart/chart.h"
#include "libsortlog/report/phrases.h"
#include "libsortlog/input/log_records.h"
#include "tests/sortlog/made_up_logs.h"
#include "tests/sortlog/records.h"
#include "tests/sortlog/svg_reading.h"

namespace {

// Runs of the whole series, each size's speedup 1.5 + size / 20 + run / 100.
std::vector<log_record> runs_of(int count, double factor = 1) {
    // Records are pushed run by run, each run covering every size in series order, so record r *
    // sizes.size() + i is run r at size position i. For example, run 2 at position 4 with factor 1
    // has speedup 1.5 + 0.2 + 0.02 = 1.72, or 1.376 with factor 0.8.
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

// A change of the speedup, its interval and its verdict.
struct judged_change {
    // Only read by verdicts when range holds a value; otherwise the stored change is NaN.
    double change;
    // Empty means no interval: verdicts stores none, and the chart draws no bar for that size.
    std::optional<interval> range;
    verdict outcome;
};

// Every size unchanged (0 in [-1 %, +1 %]) but those given, at their positions.
log_comparison verdicts(const std::vector<std::pair<std::size_t, judged_change>>& changed) {
    // Positions index the series_sizes order and must be below its length. Later entries overwrite
    // earlier ones at the same position.
    log_comparison comparison;
    for (const int size : series_sizes()) {
        size_comparison c;
        c.size = size;
        c.change = 0;
        c.change_interval = interval{-0.01, 0.01};
        c.outcome = verdict::unchanged;
        comparison.sizes.push_back(c);
    }
    for (const auto& [position, j] : changed) {
        size_comparison& c = comparison.sizes[position];
        // A size without an interval gets a NaN change, so the chart has no estimate to place for
        // it.
        c.change = j.range ? j.change : std::nan("");
        c.change_interval = j.range;
        c.outcome = j.outcome;
    }
    // Taken after the overrides, so the headline is whatever position 0 ended up as; a test that
    // wants another headline reassigns it afterwards.
    comparison.headline = comparison.sizes.front();
    return comparison;
}

// One size of each verdict, the rest unchanged.
const std::vector<std::pair<std::size_t, judged_change>> every_verdict{
    {0, {-0.30, interval{-0.35, -0.25}, verdict::lower}},
    {5, {0.20, interval{0.15, 0.25}, verdict::higher}},
    {6, {0, std::nullopt, verdict::too_few_runs}},
    {9, {-0.04, interval{-0.06, -0.01}, verdict::within_noise}},
    {12, {-0.05, interval{-0.20, 0.10}, verdict::inconclusive}},
    {17, {-0.25, interval{-0.28, -0.22}, verdict::lower}},
};

// The comparison is taken by value, so setting its ideals here leaves the caller's copy untouched.
// The log's name is always "after.txt", which the legend checks rely on.
std::string comparison_chart(const std::string& baseline_name,
                             const std::vector<log_record>& baseline_records,
                             const std::vector<log_record>& log_records,
                             log_comparison comparison,
                             const ideal_speedup& ideal = {2, false}) {
    comparison.baseline_ideal = ideal;
    comparison.log_ideal = ideal;
    // Judged against the chart's ideal, as sortlog judges them.
    const log_samples baseline = samples_of(baseline_records, {ideal.threads, false});
    const log_samples log = samples_of(log_records, {ideal.threads, false});
    // Both summaries come from the samples judged against the ideal's thread count. The run counts
    // passed to the chart are the samples' own, not the number of records.
    const log_summary baseline_summary = summarise(baseline);
    const log_summary log_summary_ = summarise(log);
    std::ostringstream out;
    write_comparison_chart(out, {baseline_name, baseline.run_count, baseline_summary},
                           {"after.txt", log.run_count, log_summary_}, comparison);
    return out.str();
}

// The name is over 300 characters, so the legend and subtitle must shorten it. Every verdict is
// present, so the legend carries all six rows.
TEST(write_comparison_chart, keeps_a_long_file_name_and_every_text_inside_the_canvas) {
    const std::string name =
        "results/" + std::string(140, 'b') + "/machine_" + std::string(134, 'W') + "/idle.txt";
    ASSERT_GE(name.size(), 300u);
    const std::string svg =
        comparison_chart(name, runs_of(10), runs_of(3, 0.8), verdicts(every_verdict), {8, true});
    const std::vector<svg_text> texts = texts_of(svg);
    ASSERT_GT(texts.size(), 20u);
    // Each text's box must fit the 1000 by 600 canvas. The top of a glyph is taken as its baseline
    // minus its font size.
    for (const svg_text& t : texts) {
        EXPECT_GE(t.left, 0) << t.text;
        EXPECT_LE(t.right, 1000) << t.text;
        EXPECT_GE(t.baseline - t.font_size, 0) << t.text;
        EXPECT_LE(t.baseline, 600) << t.text;
    }
    // Both names, shortened in the middle, and both run counts; every verdict.
    const std::string legend = group_text(svg, "<g class=\"legend\"");
    for (const char* row :
         {"higher:", "lower:", "unchanged:", "within_noise:", "inconclusive:", "too_few_runs:"}) {
        EXPECT_NE(legend.find(row), std::string::npos) << row << '\n' << legend;
    }
    // The start of the baseline's name and its end with the run count must both survive, and the
    // escaped sequence must appear between them, showing that the cut was made in the middle.
    EXPECT_NE(legend.find("baseline: results/b"), std::string::npos) << legend;
    EXPECT_NE(legend.find("\xE2\x80\xA6"), std::string::npos) << legend;
    EXPECT_NE(legend.find("W/idle.txt 10 runs"), std::string::npos) << legend;
    EXPECT_NE(legend.find("log: after.txt 3 runs"), std::string::npos) << legend;
    EXPECT_NE(legend.find("ideal 8: --threads"), std::string::npos) << legend;
    // rfind with position 0 tests only for a prefix, so the subtitle must begin with the baseline
    // name and go on to name the log.
    bool subtitle = false;
    for (const svg_text& t : texts) {
        subtitle = subtitle ||
                   (t.text.rfind("results/", 0) == 0 &&
                    t.text.find("/idle.txt (baseline) against after.txt") != std::string::npos);
    }
    EXPECT_TRUE(subtitle);
}

TEST(write_comparison_chart, marks_each_verdict_inside_the_frame_above_its_size) {
    const std::string svg =
        comparison_chart("before.txt", runs_of(5), runs_of(5, 0.7), verdicts(every_verdict));
    const svg_area frame = frame_of(svg);
    // Only the log group's markers are taken, one per size. x_of reads the first point of a
    // marker's path as the x of that size's column.
    const std::size_t group = svg.find("<g class=\"log\"");
    ASSERT_NE(group, std::string::npos);
    const std::vector<std::string> log_markers =
        elements(svg.substr(group, svg.find("</g>", group) - group), "<path", "median-marker");
    ASSERT_EQ(log_markers.size(), series_sizes().size());
    const auto x_of = [&log_markers](std::size_t position) {
        return markers_of(attribute(log_markers.at(position), "d"))[0].at.first;
    };
    // Higher and lower have signs of their own, arrows that the triangle of
    // a clipped value cannot be taken for, unchanged another, and the two
    // undecided verdicts others again; too_few_runs has none.
    struct mark_case {
        const char* css_class;
        const char* sign;
        std::vector<std::size_t> positions;
    };
    std::vector<std::size_t> unchanged;
    for (std::size_t i = 0; i < series_sizes().size(); ++i) {
        // The complement of every_verdict's positions: every other size keeps the unchanged
        // verdict.
        if (i != 0 && i != 5 && i != 6 && i != 9 && i != 12 && i != 17) unchanged.push_back(i);
    }
    std::set<std::string> signs;
    std::set<std::string> colours;
    // Marks of a class appear in size order, so the i-th mark is matched to the i-th listed
    // position. too_few_runs expects no mark at all.
    for (const mark_case& c : std::vector<mark_case>{{"lower", "\xE2\x86\x93", {0, 17}},
                                                     {"higher", "\xE2\x86\x91", {5}},
                                                     {"unchanged", "=", unchanged},
                                                     {"within_noise", "\xE2\x89\x88", {9}},
                                                     {"inconclusive", "?", {12}},
                                                     {"too_few_runs", "", {}}}) {
        const std::vector<std::string> marks = elements(svg, "<text", c.css_class);
        ASSERT_EQ(marks.size(), c.positions.size()) << c.css_class;
        for (std::size_t i = 0; i < marks.size(); ++i) {
            const double x = std::stod(attribute(marks[i], "x"));
            const double y = std::stod(attribute(marks[i], "y"));
            EXPECT_NE(marks[i].find(std::string(">") + c.sign + "<"), std::string::npos);
            EXPECT_NEAR(x, x_of(c.positions[i]), 0.1);
            // A half glyph width of 7 on each side must stay inside the frame. The top of the
            // sign, 12 above its y, must lie within the 22-unit strip at the frame's bottom.
            EXPECT_GT(x - 7, frame.left);  // the whole glyph inside the frame
            EXPECT_LT(x + 7, frame.right);
            EXPECT_GT(y - 12, frame.bottom - 22);  // in the strip's bottom row
            EXPECT_LT(y, frame.bottom);
        }
        if (!marks.empty()) {
            signs.insert(c.sign);
            colours.insert(attribute(marks[0], "fill"));
        }
    }
    // Five signs because too_few_runs adds none. The three colours are shared: one for lower and
    // higher, one for unchanged, one for within_noise and inconclusive.
    EXPECT_EQ(signs.size(), 5u);
    EXPECT_EQ(colours.size(), 3u);  // changed, unchanged, undecided

    // The intervals: filled where a verdict was reached, hollow where not,
    // none without one.
    const std::vector<std::string> bars = elements(svg, "<rect", "change-interval");
    // One bar fewer than sizes, because position 6 has no interval.
    ASSERT_EQ(bars.size(), series_sizes().size() - 1);
    for (const std::string& bar : bars) {
        const double x = std::stod(attribute(bar, "x")) + std::stod(attribute(bar, "width")) / 2;
        std::size_t position = 0;
        while (position < series_sizes().size() && std::abs(x_of(position) - x) > 0.1) ++position;
        ASSERT_LT(position, series_sizes().size()) << bar;
        EXPECT_NE(position, 6u);
        const bool undecided = position == 9 || position == 12;
        // Only the undecided verdicts, at positions 9 and 12, get a hollow white bar; every other
        // bar is filled.
        EXPECT_EQ(attribute(bar, "fill") == "white", undecided) << position;
    }
}

// The change axis: the value of each of its labels and its y.
std::vector<std::pair<double, double>> change_labels(const std::string& svg) {
    // Label texts are percents, so they are divided by 100; the y each label marks is taken as 3.5
    // above its baseline. The labels come in axis order from lowest to highest value, which the
    // tests rely on.
    std::vector<std::pair<double, double>> labels;
    const std::size_t begin = svg.find("<g class=\"change-labels\"");
    for (const svg_text& t : texts_of(svg.substr(begin, svg.find("</g>", begin) - begin))) {
        labels.push_back({std::stod(t.text) / 100, t.baseline - 3.5});
    }
    return labels;
}

TEST(write_comparison_chart, draws_each_change_on_its_interval_against_the_noise_band) {
    // Ten runs against the same runs with parallel sorts 1.3 times as long.
    const ten_runs logs = make_ten_runs();
    const log_samples baseline = samples_of(read_log_records(logs.log).records, {2, false});
    const log_samples log =
        samples_of(read_log_records(logs.log_parallel_slower).records, {2, false});
    const log_summary baseline_summary = summarise(baseline);
    const log_summary log_summary_ = summarise(log);
    const log_comparison comparison =
        compare_logs({baseline, baseline_summary}, {log, log_summary_}, 0.05);
    std::ostringstream out;
    write_comparison_chart(out, {"before.txt", 10, baseline_summary},
                           {"after.txt", 10, log_summary_}, comparison);
    const std::string svg = out.str();

    // The labels are evenly spaced, 0 among them, from the interval's
    // lowest end to the band's top.
    const auto labels = change_labels(svg);
    ASSERT_GE(labels.size(), 3u);
    // Pixels per unit of change, positive because y grows downward. For example, labels (-0.3,
    // 400) and (0.1, 200) give 200 / 0.4 = 500, and y_of(0) = 400 - 0.3 * 500 = 250.
    const double per_unit = (labels.front().second - labels.back().second) /
                            (labels.back().first - labels.front().first);
    const auto y_of = [&](double change) {
        return labels.front().second - (change - labels.front().first) * per_unit;
    };
    for (const auto& [value, y] : labels) EXPECT_NEAR(y, y_of(value), 0.15) << value;
    EXPECT_LE(labels.front().first, -0.23);
    EXPECT_GE(labels.back().first, 0.05);
    // An upper bound of 0.5 shows the axis is fitted to the data and not set to a fixed range.
    EXPECT_LT(labels.back().first, 0.5);  // fitted, not a fixed range

    const std::vector<std::string> band = elements(svg, "<rect", "noise-band");
    ASSERT_EQ(band.size(), 1u);
    // compare_logs was given 0.05, so the band spans -5% to +5%: its top sits at +0.05 and its
    // height is 0.1 of a unit.
    EXPECT_NEAR(std::stod(attribute(band[0], "y")), y_of(0.05), 0.15);
    EXPECT_NEAR(std::stod(attribute(band[0], "height")), 0.1 * per_unit, 0.2);

    const std::vector<std::string> bars = elements(svg, "<rect", "change-interval");
    const std::vector<std::string> ticks = elements(svg, "<line", "change");
    ASSERT_EQ(bars.size(), comparison.sizes.size());
    ASSERT_EQ(ticks.size(), comparison.sizes.size());
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const size_comparison& c = comparison.sizes[i];
        const double top = std::stod(attribute(bars[i], "y"));
        // Higher changes are drawn higher up, so the bar's top is its interval's high end and its
        // bottom is its low end.
        EXPECT_NEAR(top, y_of(c.change_interval->high), 0.15) << c.size;
        EXPECT_NEAR(top + std::stod(attribute(bars[i], "height")), y_of(c.change_interval->low),
                    0.2)
            << c.size;
        EXPECT_NEAR(std::stod(attribute(ticks[i], "y1")), y_of(c.change), 0.15) << c.size;
        // In this pair of logs, only sizes judged lower are drawn filled; every other verdict gets
        // a white bar.
        EXPECT_EQ(attribute(bars[i], "fill") != "white", c.outcome == verdict::lower) << c.size;
    }
    // Every interval fits the fitted axis, so nothing is cut.
    EXPECT_TRUE(elements(svg, "<path", "cut").empty());

    // What the verdict is, and the headline as the table has it.
    const std::string legend = group_text(svg, "<g class=\"legend\"");
    EXPECT_EQ(legend.find("Holm"), std::string::npos);
    EXPECT_NE(legend.find("verdicts: the interval shown against the noise band"),
              std::string::npos)
        << legend;
    // Bonferroni over 18 sizes at 95% puts each interval at 1 - 0.05 / 18, about 0.9972, which the
    // legend shows as 99.7%.
    EXPECT_NE(legend.find("99.7% interval (18 together at 95%, Bonferroni)"), std::string::npos)
        << legend;
    EXPECT_NE(legend.find("over 10 against 10 runs, 18 sizes, suspect entries kept"),
              std::string::npos)
        << legend;
    EXPECT_NE(legend.find("noise band \u00B15.0%"), std::string::npos) << legend;
    // The headline is built with the same phrase functions the table uses, so the chart and the
    // table cannot word it differently.
    EXPECT_NE(legend.find("all sizes: " + change_text(comparison.headline.change) + ' ' +
                          change_interval_text(comparison.headline.change_interval) + ' ' +
                          verdict_name(comparison.headline.outcome)),
              std::string::npos)
        << legend;
}

TEST(write_comparison_chart, cuts_one_wide_interval_at_the_edge_of_an_axis_fitted_to_the_rest) {
    // Every size is lower by 10% with a narrow interval, except position 3, whose wide interval
    // would dominate the axis if the axis followed it.
    std::vector<std::pair<std::size_t, judged_change>> changed;
    for (std::size_t i = 0; i < series_sizes().size(); ++i) {
        changed.push_back({i, {-0.10, interval{-0.12, -0.08}, verdict::lower}});
    }
    changed[3].second = {-0.3, interval{-0.95, 2.5}, verdict::inconclusive};  // 3 scattered runs
    const std::string svg =
        comparison_chart("before.txt", runs_of(5), runs_of(5, 0.9), verdicts(changed));
    const auto labels = change_labels(svg);
    ASSERT_GE(labels.size(), 3u);
    // The axis stops short of both ends of the wide interval, yet still takes in its estimate of
    // -0.3.
    EXPECT_GT(labels.front().first, -0.95);
    EXPECT_LT(labels.back().first, 2.5);
    EXPECT_LE(labels.front().first, -0.3);  // every estimate is in
    const std::vector<std::string> cuts = elements(svg, "<path", "cut");
    ASSERT_EQ(cuts.size(), 2u);  // both ends
    const svg_area frame = frame_of(svg);
    // Each cut's path starts at its first point, and that point must lie a short way above the
    // frame's bottom.
    for (const std::string& cut : cuts) {
        const svg_point at = point_of(attribute(cut, "d").substr(1));
        EXPECT_GT(at.second, frame.bottom - 124);
        EXPECT_LT(at.second, frame.bottom);
    }
}

TEST(write_comparison_chart, shares_the_frame_axis_rule_and_markers_of_the_chart_of_one_log) {
    // The baseline has one preempted serial sort.
    std::vector<log_record> baseline = runs_of(6, 0.8);
    // Run 3 at size position 4. At 8.58 it is well above the ideal of 2 and beyond the axis, so it
    // must be clipped and ringed as suspect.
    baseline[3 * series_sizes().size() + 4].speedup = 8.58;
    // An empty list leaves every size unchanged, so only the shared parts of the chart are under
    // test.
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
    // The first lines, which open the SVG, must match, so both charts use the same canvas.
    EXPECT_EQ(svg.substr(0, svg.find('\n')), one_log.str().substr(0, one_log.str().find('\n')));

    EXPECT_EQ(elements(svg, "<g", "clipped").size(), 1u);
    EXPECT_EQ(group_text(svg, "<g class=\"clipped\""), "8.58");
    // Above the ideal, so suspect: ringed on the top edge and in the legend,
    // as in the chart of one log. Its mark is no filled triangle, which is a
    // verdict's sign here.
    const std::size_t clipped = svg.find("<g class=\"clipped\"");
    const std::string mark = svg.substr(clipped, svg.find("</g>", clipped) - clipped);
    EXPECT_EQ(elements(mark, "<circle", "suspect").size(), 1u) << mark;
    // The clipped value's path has no fill, so it cannot be mistaken for a verdict's filled sign.
    EXPECT_EQ(attribute(mark.substr(mark.find("<path")), "fill"), "none") << mark;
    EXPECT_NE(group_text(svg, "<g class=\"legend\"").find("suspect:"), std::string::npos);
    const std::vector<std::string> strip = elements(svg, "<text", "strip-label");
    ASSERT_EQ(strip.size(), 1u);
    EXPECT_NE(strip[0].find(">verdict</text>"), std::string::npos) << strip[0];
    // The axis ends at 2.5 even though one value reaches 8.58, since that value is clipped and not
    // fitted.
    EXPECT_FALSE(has_text(svg, "5.0"));  // the axis ends at 2.5
    EXPECT_TRUE(has_text(svg, "2.5"));
    // Both logs keep a median marker for every size, as the chart of one log does.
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

TEST(write_comparison_chart, cuts_an_infinite_change_and_leaves_out_one_that_is_no_number) {
    // A hand-edited log's speedup of 0 makes an infinite change.
    std::vector<std::pair<std::size_t, judged_change>> changed{
        {0,
         {std::numeric_limits<double>::infinity(),
          interval{0.5, std::numeric_limits<double>::infinity()}, verdict::higher}},
        {1, {std::nan(""), interval{std::nan(""), std::nan("")}, verdict::inconclusive}},
        {2, {-0.1, interval{-0.12, -0.08}, verdict::lower}},
    };
    log_comparison comparison = verdicts(changed);
    // The headline is moved to the finite size at position 2, so the legend's headline line has a
    // number to show.
    comparison.headline = comparison.sizes[2];
    const std::string svg = comparison_chart("before.txt", runs_of(5), runs_of(5), comparison);
    // No attribute value may contain nan or inf, whether the value is infinite or not a number.
    EXPECT_FALSE(std::regex_search(svg, std::regex("=\"[^\"]*(nan|inf)"))) << svg;
    // Only the NaN interval at position 1 is dropped; the infinite one is still drawn.
    EXPECT_EQ(elements(svg, "<rect", "change-interval").size(), series_sizes().size() - 1);
    // Its interval shows from its finite end up to the top, cut there; the
    // finite values decide the axis.
    const auto labels = change_labels(svg);
    ASSERT_GE(labels.size(), 3u);
    // The top label lies between the finite end at 0.5 and 1, so the infinite end did not stretch
    // the axis.
    EXPECT_LE(labels.back().first, 1);
    EXPECT_GE(labels.back().first, 0.5);
    const std::string bar = elements(svg, "<rect", "change-interval")[0];
    EXPECT_NEAR(std::stod(attribute(bar, "y")), labels.back().second, 0.15);
    int cut_up = 0;
    for (const std::string& cut : elements(svg, "<path", "cut")) {
        const svg_point at = point_of(attribute(cut, "d").substr(1));
        // An upward cut belonging to the first bar begins at an x where x + 5 equals the bar's x +
        // 3, and its path contains the segment l-5,-6. Exactly one such cut must sit at the axis
        // top.
        if (std::abs(at.first + 5 - std::stod(attribute(bar, "x")) - 3) < 0.2 &&
            attribute(cut, "d").find("l-5,-6") != std::string::npos) {
            ++cut_up;
            EXPECT_NEAR(at.second, labels.back().second, 0.15);
        }
    }
    EXPECT_EQ(cut_up, 1);
}

}  // namespace
