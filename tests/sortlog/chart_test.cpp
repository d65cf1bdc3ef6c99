/*
 * Tests write_chart by turning log records into an SVG string and picking that string apart as
 * text. Records come from records_of or series_runs and pass through samples_of and summarise
 * before write_chart gets them, with an ideal thread count where 0 means none is known. The
 * helpers find elements line by line by tag and exact class, read attributes and path or polygon
 * points by pattern, and collect <text> contents. So the chart must put each element on its own
 * line, and the plotting frame's attributes in one fixed order. In SVG, y grows downwards, so a
 * smaller y is higher on the chart.
 */
#include "logview/chart.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "bench/series.h"
#include "tests/sortlog/records.h"

namespace {

std::string chart_of(const std::vector<log_record>& records, unsigned ideal_threads) {
    std::ostringstream out;
    const log_samples samples = samples_of(records);
    write_chart(out, samples, summarise(samples), ideal_threads);
    return out.str();
}

// The chart's elements of one kind ("<path", "<circle", "<line") and class.
std::vector<std::string> elements(const std::string& svg, const std::string& tag,
                                  const std::string& css_class) {
    // Only lines that begin with the tag and a space count. The class is matched with its quotes,
    // so "median" does not pick up "median-marker".
    std::vector<std::string> found;
    std::istringstream lines(svg);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(tag + ' ', 0) == 0 &&
            line.find("class=\"" + css_class + "\"") != std::string::npos) {
            found.push_back(line);
        }
    }
    return found;
}

std::string attribute(const std::string& element, const std::string& name) {
    std::smatch m;
    // The leading space keeps "x" from matching inside "cx", and "stroke" from matching
    // "stroke-dasharray". A missing attribute gives "".
    const std::regex pattern(' ' + name + "=\"([^\"]*)\"");
    return std::regex_search(element, m, pattern) ? m[1].str() : "";
}

// The pieces of a path: each "M" starts one; the points as x, y.
std::vector<std::vector<std::pair<double, double>>> pieces_of(const std::string& d) {
    std::vector<std::vector<std::pair<double, double>>> pieces;
    std::istringstream in(d);
    // The first character of every step is skipped as its command letter. So "M10,20 L30,40
    // M50,60" gives two pieces: (10,20),(30,40) and (50,60).
    for (std::string step; in >> step;) {
        if (step[0] == 'M') pieces.emplace_back();
        const std::size_t comma = step.find(',');
        pieces.back().emplace_back(std::stod(step.substr(1, comma - 1)),
                                   std::stod(step.substr(comma + 1)));
    }
    return pieces;
}

// Runs begin again at 10000. The first run's four points make one piece. The second run's gap
// splits it into two pieces of two points. The third run's single point has no line, so it is
// drawn as one circle.
TEST(write_chart, draws_each_run_with_gaps_where_it_failed) {
    // A clean run, a run broken by a failure, and a run of a single point.
    const std::string svg =
        chart_of(records_of("10000 15000 22500 33750  10000 15000 s 33750 50625  10000"), 4);
    ASSERT_EQ(svg.rfind("<svg", 0), 0u);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);

    const std::vector<std::string> run_paths = elements(svg, "<path", "run");
    ASSERT_EQ(run_paths.size(), 2u);
    EXPECT_EQ(pieces_of(attribute(run_paths[0], "d")).size(), 1u);
    const auto broken = pieces_of(attribute(run_paths[1], "d"));
    ASSERT_EQ(broken.size(), 2u);
    EXPECT_EQ(broken[0].size(), 2u);
    EXPECT_EQ(broken[1].size(), 2u);
    EXPECT_EQ(elements(svg, "<circle", "run").size(), 1u);
}

TEST(write_chart, puts_sizes_on_a_logarithmic_axis) {
    std::string all_sizes;
    for (const int n : series_sizes()) all_sizes += std::to_string(n) + ' ';
    const std::vector<std::string> median =
        elements(chart_of(records_of(all_sizes), 2), "<path", "median");
    ASSERT_EQ(median.size(), 1u);
    const auto pieces = pieces_of(attribute(median[0], "d"));
    ASSERT_EQ(pieces.size(), 1u);
    // One median point per series size shows every size was measured and placed.
    ASSERT_EQ(pieces[0].size(), series_sizes().size());
    // Each size is half as large again as the one before: equal steps on a log axis.
    const double step = pieces[0][1].first - pieces[0][0].first;
    // The step must be wide enough to see. The 0.2 tolerance below leaves room for the written
    // coordinates' precision.
    EXPECT_GT(step, 10);
    for (std::size_t i = 1; i < pieces[0].size(); ++i) {
        EXPECT_NEAR(pieces[0][i].first - pieces[0][i - 1].first, step, 0.2) << "at point " << i;
    }
}

TEST(write_chart, marks_the_ideal_at_the_hardware_threads_when_known) {
    const std::vector<log_record> records = records_of("10000 15000");
    const std::string svg = chart_of(records, 8);
    const std::vector<std::string> ideal = elements(svg, "<line", "ideal");
    ASSERT_EQ(ideal.size(), 1u);
    EXPECT_NE(attribute(ideal[0], "stroke-dasharray"), "");
    EXPECT_NE(svg.find("ideal: 8 hardware threads"), std::string::npos);

    // Speedup 2 sits a quarter of the way from 0 to 8: the ideal line is far higher.
    const double ideal_y = std::stod(attribute(ideal[0], "y1"));
    const double run_y = pieces_of(attribute(elements(svg, "<path", "run")[0], "d"))[0][0].second;
    EXPECT_LT(ideal_y, run_y - 100);

    // With 0 hardware threads the ideal is unknown and no ideal line is drawn.
    EXPECT_TRUE(elements(chart_of(records, 0), "<line", "ideal").empty());
}

// The plotting area: the one rectangle drawn with a grey frame.
struct area {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

area plot_area(const std::string& svg) {
    std::smatch frame;
    // Only the frame has fill none and stroke #555, and its attributes must come in exactly this
    // order. Without a match the test fails, and the area returned is all zeros.
    if (!std::regex_search(svg, frame,
                           std::regex("<rect x=\"([0-9.]+)\" y=\"([0-9.]+)\" width=\"([0-9.]+)\" "
                                      "height=\"([0-9.]+)\" fill=\"none\" stroke=\"#555\"/>"))) {
        ADD_FAILURE() << "no plotting area";
        return {};
    }
    const double left = std::stod(frame[1]);
    const double top = std::stod(frame[2]);
    return {left, top, left + std::stod(frame[3]), top + std::stod(frame[4])};
}

// Speedups of 50 and 0.01 fall outside any sensible axis. Every drawn point must still land inside
// the frame, which means they are clamped rather than left to spill out.
TEST(write_chart, keeps_every_point_inside_the_plotting_area) {
    std::vector<log_record> records = records_of("10000 15000 22500 33750");
    records[1].speedup = 50;  // far above the ideal
    records[3].speedup = 0.01;
    const std::string svg = chart_of(records, 2);
    const area plot = plot_area(svg);
    std::vector<std::pair<double, double>> points;
    for (const auto& piece : pieces_of(attribute(elements(svg, "<path", "run")[0], "d"))) {
        points.insert(points.end(), piece.begin(), piece.end());
    }
    for (const std::string& marker : elements(svg, "<circle", "median-marker")) {
        points.emplace_back(std::stod(attribute(marker, "cx")), std::stod(attribute(marker, "cy")));
    }
    // The four run points plus one median marker for each of the four sizes make eight.
    ASSERT_EQ(points.size(), 8u);
    for (const auto& [x, y] : points) {
        EXPECT_GE(x, plot.left);
        EXPECT_LE(x, plot.right);
        EXPECT_GE(y, plot.top);
        EXPECT_LE(y, plot.bottom);
    }
}

// Infinity, NaN and 1e300 are dropped. This leaves sizes 10000 and 50625 with no neighbour, so
// each is drawn as a dot.
TEST(write_chart, leaves_out_speedups_that_are_no_numbers) {
    std::vector<log_record> records = records_of("10000 15000 22500 33750 50625");
    records[1].speedup = std::numeric_limits<double>::infinity();
    records[2].speedup = std::nan("");
    records[3].speedup = 1e300;
    const std::string svg = chart_of(records, 2);
    EXPECT_EQ(svg.find("nan"), std::string::npos);
    EXPECT_EQ(svg.find("inf"), std::string::npos);
    // What is left are two lone points, each a dot; the 1e300 did not flatten the axis.
    EXPECT_EQ(elements(svg, "<circle", "run").size(), 2u);
    // A 2.0 label on the axis shows its range still follows the finite speedups.
    EXPECT_NE(svg.find(">2.0<"), std::string::npos);
}

// Every run of the series with the same speedups, varied by run: run r
// (from 0) at size i has speedup 1 + i / 20 + r / 100.
std::vector<log_record> series_runs(int count) {
    // Records go run after run, so run r at size i is at index r * series_sizes().size() + i. For
    // example, run 2 at size index 3 has speedup 1 + 0.15 + 0.02 = 1.17.
    std::vector<log_record> records;
    const std::vector<int> sizes = series_sizes();
    for (int r = 0; r < count; ++r) {
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            records.push_back(
                passed_record(sizes[i], 1 + static_cast<double>(i) / 20 + r / 100.0, 1));
        }
    }
    return records;
}

// The texts of the chart's <text> elements.
std::vector<std::string> texts(const std::string& svg) {
    std::vector<std::string> found;
    // Only texts with no nested element are captured.
    const std::regex text_element("<text[^>]*>([^<]*)</text>");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), text_element);
         it != std::sregex_iterator(); ++it) {
        found.push_back((*it)[1].str());
    }
    return found;
}

bool has_text(const std::string& svg, const std::string& text) {
    const std::vector<std::string> all = texts(svg);
    return std::find(all.begin(), all.end(), text) != all.end();
}

TEST(write_chart, gives_each_of_a_few_runs_its_own_colour_and_legend_entry) {
    // Checks one run, a few, and the most runs still drawn one by one. Each needs a distinct
    // stroke colour and a "run r" legend entry, with none beyond count and no quartile band.
    for (const int count : {1, 3, static_cast<int>(runs_drawn_one_by_one)}) {
        SCOPED_TRACE(std::to_string(count) + " runs");
        const std::string svg = chart_of(series_runs(count), 2);
        const std::vector<std::string> run_paths = elements(svg, "<path", "run");
        ASSERT_EQ(run_paths.size(), static_cast<std::size_t>(count));
        std::set<std::string> colours;
        for (const std::string& path : run_paths) colours.insert(attribute(path, "stroke"));
        EXPECT_EQ(colours.size(), run_paths.size());
        for (int r = 1; r <= count; ++r) {
            EXPECT_TRUE(has_text(svg, "run " + std::to_string(r))) << r;
        }
        EXPECT_FALSE(has_text(svg, "run " + std::to_string(count + 1)));
        EXPECT_TRUE(elements(svg, "<polygon", "quartiles").empty());
    }
}

TEST(write_chart, draws_many_runs_as_bands_of_their_spread) {
    // One run past the limit switches the chart from lines per run to bands.
    const int count = static_cast<int>(runs_drawn_one_by_one) + 1;
    const std::string svg = chart_of(series_runs(count), 2);
    EXPECT_TRUE(elements(svg, "<path", "run").empty());
    EXPECT_FALSE(has_text(svg, "run 1"));
    EXPECT_TRUE(has_text(svg, "middle half of the runs"));
    EXPECT_TRUE(has_text(svg, "min to max"));

    const std::vector<std::string> range = elements(svg, "<polygon", "range");
    const std::vector<std::string> middle = elements(svg, "<polygon", "quartiles");
    ASSERT_EQ(range.size(), 1u);
    ASSERT_EQ(middle.size(), 1u);
    // Each band goes along the sizes over the top edge and back under the bottom
    // one; the middle half lies inside min to max.
    const auto points = [](const std::string& polygon) {
        std::vector<std::pair<double, double>> found;
        std::istringstream in(attribute(polygon, "points"));
        for (std::string point; in >> point;) {
            const std::size_t comma = point.find(',');
            found.emplace_back(std::stod(point.substr(0, comma)),
                               std::stod(point.substr(comma + 1)));
        }
        return found;
    };
    const auto outer = points(range[0]);
    const auto inner = points(middle[0]);
    const std::size_t sizes = series_sizes().size();
    ASSERT_EQ(outer.size(), 2 * sizes);
    ASSERT_EQ(inner.size(), 2 * sizes);
    for (std::size_t i = 0; i < sizes; ++i) {
        const std::size_t back = 2 * sizes - 1 - i;
        // Smaller y is higher, so max sits over the upper quartile, which sits over the lower
        // quartile, which sits over min.
        EXPECT_LT(outer[i].second, inner[i].second) << i;     // max above the upper quartile
        EXPECT_LT(inner[i].second, inner[back].second) << i;  // upper above lower quartile
        EXPECT_LT(inner[back].second, outer[back].second) << i;
        EXPECT_DOUBLE_EQ(outer[i].first, outer[back].first);
    }
}

TEST(write_chart, keeps_a_chart_of_ten_thousand_runs_small) {
    // 10000 runs with a serial failure every 97th record must still fit in 600 KiB. This shows
    // runs are summarised, not drawn one by one.
    std::vector<log_record> records = series_runs(10000);
    for (std::size_t i = 0; i < records.size(); i += 97)
        records[i].kind = record_kind::serial_failure;
    const std::string svg = chart_of(records, 2);
    EXPECT_LT(svg.size(), 600u * 1024) << svg.size();
    EXPECT_NE(svg.find("10000 runs"), std::string::npos);
}

TEST(write_chart, marks_the_median_at_each_measured_size) {
    // Sizes 10000, 15000 and 33750 measured; 22500 only failed.
    const std::string svg = chart_of(records_of("10000 15000 s 33750"), 2);
    const std::vector<std::string> markers = elements(svg, "<circle", "median-marker");
    ASSERT_EQ(markers.size(), 3u);
    const std::vector<std::string> median = elements(svg, "<path", "median");
    ASSERT_EQ(median.size(), 1u);
    const auto pieces = pieces_of(attribute(median[0], "d"));
    ASSERT_EQ(pieces.size(), 1u);  // 33750 stands alone: its marker is all it has
    ASSERT_EQ(pieces[0].size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        // The markers sit on the median line's points, within 0.05.
        EXPECT_NEAR(std::stod(attribute(markers[i], "cx")), pieces[0][i].first, 0.05);
        EXPECT_NEAR(std::stod(attribute(markers[i], "cy")), pieces[0][i].second, 0.05);
    }
}

// The texts of the row that counts the runs behind each size.
std::vector<std::string> run_counts(const std::string& svg) {
    // Takes the texts up to the first </g> after the row's group. No group gives an empty list.
    const std::size_t begin = svg.find("<g class=\"run-counts\"");
    if (begin == std::string::npos) return {};
    return texts(svg.substr(begin, svg.find("</g>", begin) - begin));
}

TEST(write_chart, shows_the_runs_behind_each_size_where_they_differ) {
    // Three runs, the last stopped after two sizes; a failure takes one away.
    std::vector<log_record> records = series_runs(2);
    // Index 5 is run 1 at the sixth size, so that size counts one run fewer.
    records[5].kind = record_kind::parallel_failure;
    // Going back to 10000 starts a third run, which covers only the first two sizes. That gives
    // counts 3, 3, then 2, a 1 at the failed size, and 2 for the rest.
    records.push_back(passed_record(10000, 1, 1));
    records.push_back(passed_record(15000, 1, 1));
    std::vector<std::string> expected{"runs", "3", "3", "2", "2", "2", "1"};
    expected.resize(1 + series_sizes().size(), "2");
    EXPECT_EQ(run_counts(chart_of(records, 2)), expected);

    // When every size has the same number of runs, the row is left out.
    EXPECT_TRUE(run_counts(chart_of(series_runs(3), 2)).empty());
    EXPECT_TRUE(run_counts(chart_of(series_runs(30), 2)).empty());
}

TEST(write_chart, rings_values_above_the_ideal) {
    std::vector<log_record> records = series_runs(2);
    // Index 4 is the fifth size, and index 22 is 18 + 4, the same size in run 2.
    records[4].speedup = 3.5;   // run 1, size 50625
    records[22].speedup = 4.0;  // run 2, size 50625
    const std::string few = chart_of(records, 3);
    EXPECT_EQ(elements(few, "<circle", "above-ideal").size(), 2u);
    EXPECT_EQ(elements(few, "<rect", "above-ideal-region").size(), 1u);
    EXPECT_TRUE(has_text(few, "above the ideal: noise"));
    // With an ideal of 4, neither 3.5 nor 4.0 lies strictly above it, so nothing is ringed. With 0
    // there is no ideal at all.
    EXPECT_TRUE(elements(chart_of(records, 4), "<circle", "above-ideal").empty());
    EXPECT_TRUE(elements(chart_of(records, 0), "<circle", "above-ideal").empty());

    // Under bands, one ring a size, at its highest value.
    std::vector<log_record> many = series_runs(20);
    many[4].speedup = 3.5;
    many[22].speedup = 4.0;
    const std::string banded = chart_of(many, 3);
    const std::vector<std::string> rings = elements(banded, "<circle", "above-ideal");
    ASSERT_EQ(rings.size(), 1u);
    const std::string max_y = attribute(elements(banded, "<polygon", "range")[0], "points");
    // The ring's exact coordinates appear among the range band's points, which puts it on the
    // band's max edge.
    EXPECT_NE(max_y.find(attribute(rings[0], "cx") + ',' + attribute(rings[0], "cy")),
              std::string::npos);
}

TEST(write_chart, draws_no_label_over_the_data) {
    // The y axis's numbers sit left of the plotting area, right-aligned.
    std::vector<log_record> varied = series_runs(12);
    // Cutting the last run short makes the run counts differ, so the run-counts row is drawn too.
    varied.resize(varied.size() - 5);
    for (const std::vector<log_record>& records : {series_runs(1), series_runs(8), varied}) {
        const std::string svg = chart_of(records, 2);
        const auto [left, top, right, bottom] = plot_area(svg);
        const std::regex text_at("<text x=\"([0-9.]+)\" y=\"([0-9.]+)\"[^>]*>([^<]*)<");
        int labels = 0;
        for (auto it = std::sregex_iterator(svg.begin(), svg.end(), text_at);
             it != std::sregex_iterator(); ++it) {
            const double x = std::stod((*it)[1]);
            const double y = std::stod((*it)[2]);
            // A text's baseline is its y; it reaches about its font size above.
            EXPECT_TRUE(x < left || x > right || y - 14 > bottom || y < top)
                << (*it)[3] << " at " << x << ", " << y;
            ++labels;
        }
        EXPECT_GT(labels, 10);
    }
}

TEST(write_chart, draws_axes_and_title_for_an_empty_log) {
    // An empty log still gets its title, axis captions and a run count of zero, but no median
    // line.
    const std::string svg = chart_of({}, 2);
    EXPECT_NE(svg.find("Speedup of tbb::parallel_sort over std::sort"), std::string::npos);
    EXPECT_NE(svg.find("elements sorted (logarithmic scale)"), std::string::npos);
    EXPECT_NE(svg.find("speedup (sequential time / parallel time)"), std::string::npos);
    EXPECT_NE(svg.find("0 runs"), std::string::npos);
    EXPECT_TRUE(elements(svg, "<path", "median").empty());
}

}  // namespace
