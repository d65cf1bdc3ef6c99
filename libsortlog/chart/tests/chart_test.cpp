/*
 * Tests write_chart by drawing logs built from records and reading the SVG back. The checks look
 * at elements by tag and class, path pieces and markers, polygon points, text boxes and the
 * legend's text. chart_of runs samples_of, summarise and write_chart with one ideal throughout,
 * and most tests build logs with series_runs, whose speedups differ by run and size. SVG y grows
 * downwards, so "above" means a smaller y. A CIEDE2000 colour difference, with an sRGB to CIELAB
 * conversion and checked against reference pairs, judges whether runs of close colours still
 * differ in marker or dashes.
 */
#include "libsortlog/chart/chart.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "common/series.h"
#include "libsortlog/stats/descriptive.h"
#include "tests/sortlog/records.h"
#include "tests/sortlog/svg_reading.h"

namespace {

// The chart as sortlog draws it: the entries judged against the same ideal.
std::string chart_of(const std::vector<log_record>& records, unsigned ideal_threads,
                     bool from_option = false, bool exclude_suspect = false,
                     const std::string& name = "test log.txt") {
    std::ostringstream out;
    // The same ideal_threads feeds both the sampling, which judges suspects against it, and the
    // chart, which draws it; from_option only changes the legend wording.
    const log_samples samples = samples_of(records, {ideal_threads, exclude_suspect});
    write_chart(out, samples, summarise(samples), name, {ideal_threads, from_option});
    return out.str();
}

TEST(write_chart, draws_each_run_with_gaps_where_it_failed) {
    // A clean run, a run broken by a failure, and a run of a single point.
    const std::string svg =
        chart_of(records_of("10000 15000 22500 33750  10000 15000 s 33750 50625  10000"), 4);
    // rfind from position 0 checks that the output starts with "<svg".
    ASSERT_EQ(svg.rfind("<svg", 0), 0u);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);

    // Three runs give only two run paths, because the lone point has no line. The broken run's
    // path has two pieces of two points each, split where it failed.
    const std::vector<std::string> run_paths = elements(svg, "<path", "run");
    ASSERT_EQ(run_paths.size(), 2u);
    EXPECT_EQ(pieces_of(attribute(run_paths[0], "d")).size(), 1u);
    const auto broken = pieces_of(attribute(run_paths[1], "d"));
    ASSERT_EQ(broken.size(), 2u);
    EXPECT_EQ(broken[0].size(), 2u);
    EXPECT_EQ(broken[1].size(), 2u);
    // Every passing entry has its run's marker, the lone point too.
    const std::vector<std::string> markers = elements(svg, "<path", "run-marker");
    ASSERT_EQ(markers.size(), 3u);
    EXPECT_EQ(markers_of(attribute(markers[0], "d")).size(), 4u);
    EXPECT_EQ(markers_of(attribute(markers[1], "d")).size(), 4u);
    EXPECT_EQ(markers_of(attribute(markers[2], "d")).size(), 1u);
}

TEST(write_chart, puts_sizes_on_a_logarithmic_axis) {
    std::string all_sizes;
    for (const int n : series_sizes()) all_sizes += std::to_string(n) + ' ';
    const std::vector<std::string> median =
        elements(chart_of(records_of(all_sizes), 2), "<path", "median");
    ASSERT_EQ(median.size(), 1u);
    const auto pieces = pieces_of(attribute(median[0], "d"));
    ASSERT_EQ(pieces.size(), 1u);
    ASSERT_EQ(pieces[0].size(), series_sizes().size());
    // Each size is half as large again as the one before: equal steps on a log axis.
    const double step = pieces[0][1].first - pieces[0][0].first;
    // A step over 10 px rules out points bunched together, which would pass the equal-step check
    // without any real spacing.
    EXPECT_GT(step, 10);
    for (std::size_t i = 1; i < pieces[0].size(); ++i) {
        EXPECT_NEAR(pieces[0][i].first - pieces[0][i - 1].first, step, 0.2) << "at point " << i;
    }
}

TEST(write_chart, says_where_the_ideal_came_from) {
    const std::vector<log_record> records = records_of("10000 15000");
    for (const bool from_option : {false, true}) {
        // Both sources of the ideal are checked: from the option the legend names --threads,
        // otherwise the CPUs the process may run on.
        const std::string svg = chart_of(records, 3, from_option);
        const std::vector<std::string> ideal = elements(svg, "<line", "ideal");
        ASSERT_EQ(ideal.size(), 1u);
        EXPECT_NE(attribute(ideal[0], "stroke-dasharray"), "");
        EXPECT_NE(group_text(svg, "<g class=\"legend\"")
                      .find(from_option ? "ideal 3: --threads"
                                        : "ideal 3: the CPUs this process may run on"),
                  std::string::npos)
            << svg;

        // Speedup 2 sits under 3: the ideal line is higher.
        const double ideal_y = std::stod(attribute(ideal[0], "y1"));
        const double run_y =
            markers_of(attribute(elements(svg, "<path", "run-marker")[0], "d"))[0].at.second;
        // Smaller y is higher, so the ideal at 3 must lie at least 80 px above the first run
        // marker, at speedup 2.
        EXPECT_LT(ideal_y, run_y - 80);
    }
    // An ideal of 8 over speedups of 2 would squash them into the bottom
    // quarter: the axis leaves it off, and the legend says so.
    const std::string far = chart_of(records, 8);
    EXPECT_TRUE(elements(far, "<line", "ideal").empty());
    EXPECT_NE(group_text(far, "<g class=\"legend\"").find("ideal 8: the CPUs this process may "
                                                           "run on (above the axis, not drawn)"),
              std::string::npos)
        << far;
    // An ideal of 0 is unknown: no line is drawn and the legend never mentions an ideal.
    const std::string unknown = chart_of(records, 0);
    EXPECT_TRUE(elements(unknown, "<line", "ideal").empty());
    EXPECT_EQ(group_text(unknown, "<g class=\"legend\"").find("ideal"), std::string::npos);
}

// Every run of the series with the same speedups, varied by run: run r
// (from 0) at size i has speedup 1 + i / 20 + r / 100.
std::vector<log_record> series_runs(int count) {
    // Example: run index 2 at size index 10 has speedup 1 + 0.5 + 0.02 = 1.52. Every run covers
    // every size in order, so record r * sizes + i is run r at size i, which later tests use to
    // pick single entries.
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

// The x of the median's marker at the size at position (which has one).
double x_of_size(const std::string& svg, std::size_t position) {
    const std::vector<std::string> markers = elements(svg, "<path", "median-marker");
    // at() throws on a position without a median marker, so the test fails instead of reading past
    // the end.
    return markers_of(attribute(markers.at(position), "d"))[0].at.first;
}

TEST(write_chart, keeps_every_mark_inside_the_frame) {
    std::vector<log_record> records = records_of("10000 15000 22500 33750 s");
    // One entry far above the ideal and one near zero: the marks must still stay inside the frame.
    records[1].speedup = 50;  // far above the ideal
    records[3].speedup = 0.01;
    const std::string svg = chart_of(records, 2);
    const svg_area frame = frame_of(svg);
    std::vector<svg_point> points;
    for (const auto& piece : pieces_of(attribute(elements(svg, "<path", "run")[0], "d"))) {
        points.insert(points.end(), piece.begin(), piece.end());
    }
    for (const char* marks : {"run-marker", "median-marker", "failure"}) {
        for (const std::string& element : elements(svg, "<path", marks)) {
            for (const svg_marker& m : markers_of(attribute(element, "d"))) points.push_back(m.at);
        }
    }
    // Twelve points in all shows that the bounds below were checked on every mark and not on a
    // short or empty list.
    ASSERT_EQ(points.size(), 4u + 3 + 4 + 1);
    for (const auto& [x, y] : points) {
        // A 5 px margin at the sides and bottom leaves room for a whole marker; the top edge
        // itself is allowed.
        EXPECT_GT(x, frame.left + 5);  // a marker is whole inside
        EXPECT_LT(x, frame.right - 5);
        EXPECT_GE(y, frame.top);
        EXPECT_LT(y, frame.bottom - 5);
    }
}

TEST(write_chart, leaves_out_speedups_that_are_no_numbers) {
    std::vector<log_record> records = records_of("10000 15000 22500 33750 50625");
    records[1].speedup = std::numeric_limits<double>::infinity();
    records[2].speedup = std::nan("");
    // 1e300 is finite but must not stretch the axis either.
    records[3].speedup = 1e300;
    const std::string svg = chart_of(records, 2);
    EXPECT_EQ(svg.find("nan"), std::string::npos);
    EXPECT_EQ(svg.find("inf"), std::string::npos);
    // What is left are two lone points; the 1e300 did not stretch the axis.
    EXPECT_TRUE(elements(svg, "<path", "run").empty());
    EXPECT_EQ(markers_of(attribute(elements(svg, "<path", "run-marker")[0], "d")).size(), 2u);
    EXPECT_TRUE(has_text(svg, "2.5"));
}

TEST(write_chart, fits_the_axis_to_the_bulk_of_the_values_and_marks_what_lies_beyond) {
    // Five runs with speedups from 1.5 to 1.9, and one preempted serial sort.
    std::vector<log_record> records;
    const std::vector<int> sizes = series_sizes();
    for (int r = 0; r < 5; ++r) {
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            records.push_back(
                passed_record(sizes[i], 1.5 + 0.1 * ((r + static_cast<int>(i)) % 5), 1));
        }
    }
    // Index 2 * sizes + 7 is the third run at size index 7, by series_runs' layout.
    records[2 * sizes.size() + 7].speedup = 8.58;
    const std::string svg = chart_of(records, 2);

    double axis_top = 0;
    for (const svg_text& t : texts_of(svg)) {
        // The y tick labels are the one-decimal numbers whose text ends left of x 80; the largest
        // of them is the axis top.
        if (std::regex_match(t.text, std::regex("[0-9]+\\.[0-9]")) && t.right < 80) {
            axis_top = std::max(axis_top, std::stod(t.text));
        }
    }
    EXPECT_GT(axis_top, 2);
    EXPECT_LT(axis_top, 3);

    const std::vector<std::string> clipped = elements(svg, "<g", "clipped");
    ASSERT_EQ(clipped.size(), 1u);
    EXPECT_EQ(group_text(svg, "<g class=\"clipped\""), "8.58");
    const svg_area frame = frame_of(svg);
    const std::size_t group = svg.find("<g class=\"clipped\"");
    const std::string mark = svg.substr(group, svg.find("</g>", group) - group);
    // An arrow up at the size, its point on the top edge, not a filled
    // triangle (a verdict's sign in the comparison); ringed, as it is
    // above the ideal and so suspect.
    const std::string arrow = attribute(mark.substr(mark.find("<path")), "d");
    // The arrow's path must reach the x of size index 7, written with one decimal as positions
    // are.
    EXPECT_NE(arrow.find(" L" + svg_number(x_of_size(svg, 7), 1) + ','), std::string::npos)
        << arrow;
    EXPECT_EQ(arrow.find('z'), std::string::npos) << arrow;
    const std::vector<std::string> rings = elements(mark, "<circle", "suspect");
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_NEAR(std::stod(attribute(rings[0], "cx")), x_of_size(svg, 7), 0.1);
    EXPECT_NE(group_text(svg, "<g class=\"legend\"").find("suspect:"), std::string::npos);

    for (const auto& piece : pieces_of(attribute(elements(svg, "<path", "median")[0], "d"))) {
        for (const auto& [x, y] : piece) EXPECT_LT(y, (frame.top + frame.bottom) / 2) << x;
    }
}

TEST(write_chart, marks_each_failed_trial_at_its_size) {
    // Three runs; run 2 fails at 50625, run 3 at 1297440.
    std::vector<log_record> records = series_runs(3);
    const std::size_t sizes = series_sizes().size();
    // sizes + 4 is the second run at size index 4; 2 * sizes + 12 is the third run at size index
    // 12.
    records[sizes + 4].kind = record_kind::serial_failure;
    records[2 * sizes + 12].kind = record_kind::parallel_failure;
    const std::string svg = chart_of(records, 2);
    const std::vector<std::string> failures = elements(svg, "<path", "failure");
    ASSERT_EQ(failures.size(), 2u);
    const svg_area frame = frame_of(svg);
    const std::vector<std::string> run_paths = elements(svg, "<path", "run");
    for (const auto& [failure, position, run] :
         {std::tuple{failures[0], std::size_t{4}, std::size_t{1}},
          std::tuple{failures[1], std::size_t{12}, std::size_t{2}}}) {
        const svg_point at = markers_of(attribute(failure, "d"))[0].at;
        EXPECT_NEAR(at.first, x_of_size(svg, position), 0.1);
        // Failures sit below speedup 0, in the strip at the bottom of the frame.
        EXPECT_GT(at.second, frame.bottom - 22);  // in the strip, under speedup 0
        // Each failure mark takes its run's line colour, so the run paths at index 1 and 2 are
        // compared.
        EXPECT_EQ(attribute(failure, "stroke"), attribute(run_paths.at(run), "stroke"));
    }
    EXPECT_NE(group_text(svg, "<g class=\"legend\"").find("failed trial"), std::string::npos);
    EXPECT_TRUE(has_text(svg, "test log.txt: 3 runs, 2 failed trials"));
}

// CIEDE2000 (Sharma, Wu and Dalal 2005) of two CIELAB colours.
struct lab {
    double l;
    double a;
    double b;
};

double ciede2000(const lab& one, const lab& two) {
    const double pi = std::acos(-1.0);
    const auto degrees = [pi](double r) { return r * 180 / pi; };
    const auto radians = [pi](double d) { return d * pi / 180; };
    const double pow25_7 = std::pow(25.0, 7);
    const double c_mean = (std::hypot(one.a, one.b) + std::hypot(two.a, two.b)) / 2;
    // g scales a* up for colours of low mean chroma: at chroma 0, g is 0.5 and a* grows by half;
    // at high chroma g tends to 0.
    const double g = 0.5 * (1 - std::sqrt(std::pow(c_mean, 7) / (std::pow(c_mean, 7) + pow25_7)));
    const double a1 = (1 + g) * one.a;
    const double a2 = (1 + g) * two.a;
    const double c1 = std::hypot(a1, one.b);
    const double c2 = std::hypot(a2, two.b);
    const auto hue = [&](double a, double b) {
        // A neutral colour gets hue 0 by convention.
        if (a == 0 && b == 0) return 0.0;
        const double h = degrees(std::atan2(b, a));
        return h < 0 ? h + 360 : h;
    };
    const double h1 = hue(a1, one.b);
    const double h2 = hue(a2, two.b);
    double dh = 0;
    // The hue difference is taken the short way round the circle, and it is 0 when either chroma
    // is 0.
    if (c1 * c2 != 0) {
        dh = h2 - h1;
        if (dh > 180) dh -= 360;
        if (dh < -180) dh += 360;
    }
    const double d_l = two.l - one.l;
    const double d_c = c2 - c1;
    const double d_h = 2 * std::sqrt(c1 * c2) * std::sin(radians(dh / 2));
    const double l_mean = (one.l + two.l) / 2;
    const double c_mean2 = (c1 + c2) / 2;
    double h_mean = h1 + h2;
    // The mean hue wraps the same way. Hues 350 and 10 differ by 340, so their sum of 360 becomes
    // (360 - 360) / 2 = 0. When either chroma is 0, the sum is used as is.
    if (c1 * c2 != 0) {
        if (std::abs(h1 - h2) <= 180) {
            h_mean /= 2;
        } else {
            h_mean = h_mean < 360 ? (h_mean + 360) / 2 : (h_mean - 360) / 2;
        }
    }
    // t, s_l, s_c and s_h weight the lightness, chroma and hue differences. r_t adds a rotation
    // whose strength d_theta peaks at a mean hue of 275 degrees.
    const double t =
        1 - 0.17 * std::cos(radians(h_mean - 30)) + 0.24 * std::cos(radians(2 * h_mean)) +
        0.32 * std::cos(radians(3 * h_mean + 6)) - 0.20 * std::cos(radians(4 * h_mean - 63));
    const double d_theta = 30 * std::exp(-std::pow((h_mean - 275) / 25, 2));
    const double r_c = 2 * std::sqrt(std::pow(c_mean2, 7) / (std::pow(c_mean2, 7) + pow25_7));
    const double s_l =
        1 + 0.015 * std::pow(l_mean - 50, 2) / std::sqrt(20 + std::pow(l_mean - 50, 2));
    const double s_c = 1 + 0.045 * c_mean2;
    const double s_h = 1 + 0.015 * c_mean2 * t;
    const double r_t = -std::sin(radians(2 * d_theta)) * r_c;
    return std::sqrt(std::pow(d_l / s_l, 2) + std::pow(d_c / s_c, 2) + std::pow(d_h / s_h, 2) +
                     r_t * (d_c / s_c) * (d_h / s_h));
}

// "#rrggbb" in CIELAB, sRGB under D65.
lab lab_of(const std::string& hex) {
    const auto linear = [&hex](int at) {
        // Each channel is two hex digits at 1, 3 and 5, after the '#', linearised with sRGB's
        // transfer curve.
        const double c =
            std::stoi(hex.substr(static_cast<std::size_t>(at), 2), nullptr, 16) / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const double r = linear(1);
    const double g = linear(3);
    const double b = linear(5);
    // X and Z are divided by the D65 white point's, so white maps to X = Y = Z = 1 and to L* = 116
    // - 16 = 100.
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
    const auto f = [](double v) {
        constexpr double delta = 6.0 / 29;
        // Below (6/29)^3, f is a straight line, which avoids the cube root's infinite slope at 0.
        return v > delta * delta * delta ? std::cbrt(v) : v / (3 * delta * delta) + 4.0 / 29;
    };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

TEST(ciede2000, matches_the_published_test_data) {
    // Sharma, Wu and Dalal (2005), table 1: the pairs that test the hue's
    // wrap-around and mean, the rotation term, and colours of every kind.
    struct pair_case {
        lab one;
        lab two;
        double delta_e;
    };
    const std::vector<pair_case> published{
        {{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
        {{50, 3.1571, -77.2803}, {50, 0, -82.7485}, 2.8615},
        {{50, -1.3802, -84.2814}, {50, 0, -82.7485}, 1.0000},
        {{50, 0, 0}, {50, -1, 2}, 2.3669},
        {{50, 2.49, -0.001}, {50, -2.49, 0.0009}, 7.1792},
        {{50, 2.49, -0.001}, {50, -2.49, 0.0011}, 7.2195},
        {{50, -0.001, 2.49}, {50, 0.0009, -2.49}, 4.8045},
        {{50, -0.001, 2.49}, {50, 0.0011, -2.49}, 4.7461},
        {{50, 2.5, 0}, {50, 0, -2.5}, 4.3065},
        {{50, 2.5, 0}, {73, 25, -18}, 27.1492},
        {{50, 2.5, 0}, {61, -5, 29}, 22.8977},
        {{50, 2.5, 0}, {56, -27, -3}, 31.9030},
        {{50, 2.5, 0}, {58, 24, 15}, 19.4535},
        {{50, 2.5, 0}, {50, 3.1736, 0.5854}, 1.0000},
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
        {{22.7233, 20.0904, -46.6940}, {23.0331, 14.9730, -42.5619}, 2.0373},
        {{2.0776, 0.0795, -1.1350}, {0.9033, -0.0636, -0.5514}, 0.9082},
    };
    for (const pair_case& c : published) {
        // Each pair is checked in both orders. The formula is symmetric, so swapping the colours
        // must give the same value to 1e-4.
        EXPECT_NEAR(ciede2000(c.one, c.two), c.delta_e, 1e-4) << c.delta_e;
        EXPECT_NEAR(ciede2000(c.two, c.one), c.delta_e, 1e-4) << c.delta_e;
    }
    // The chart's closest colours, as python-colormath 3.0 (an independent
    // implementation of both the sRGB conversion and CIEDE2000) has them.
    EXPECT_NEAR(ciede2000(lab_of("#0072b2"), lab_of("#56b4e9")), 22.31, 0.01);
    EXPECT_NEAR(ciede2000(lab_of("#d55e00"), lab_of("#e69f00")), 22.24, 0.01);
    EXPECT_NEAR(ciede2000(lab_of("#cc79a7"), lab_of("#882255")), 28.54, 0.01);
}

TEST(write_chart, tells_runs_of_alike_colours_apart_by_marker_or_dashes) {
    const std::string svg = chart_of(series_runs(static_cast<int>(runs_drawn_one_by_one)), 2);
    const std::vector<std::string> lines = elements(svg, "<path", "run");
    const std::vector<std::string> markers = elements(svg, "<path", "run-marker");
    ASSERT_EQ(lines.size(), runs_drawn_one_by_one);
    ASSERT_EQ(markers.size(), runs_drawn_one_by_one);
    struct look {
        std::string colour;
        std::string dashes;
        std::string marker;  // its shape, filled or hollow
    };
    std::vector<look> runs;
    for (std::size_t r = 0; r < lines.size(); ++r) {
        // A hollow marker is white inside and coloured by its stroke. Either way, its colour must
        // match the run's line.
        EXPECT_EQ(attribute(markers[r], "fill") == "white" ? attribute(markers[r], "stroke")
                                                           : attribute(markers[r], "fill"),
                  attribute(lines[r], "stroke"));
        const std::vector<svg_marker> shapes = markers_of(attribute(markers[r], "d"));
        ASSERT_FALSE(shapes.empty());
        const bool hollow = attribute(markers[r], "fill") == "white";
        runs.push_back({attribute(lines[r], "stroke"), attribute(lines[r], "stroke-dasharray"),
                        shapes[0].shape + (hollow ? " hollow" : " filled")});
    }
    int alike = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        for (std::size_t j = i + 1; j < runs.size(); ++j) {
            EXPECT_NE(runs[i].colour, runs[j].colour);
            // Pairs with a difference of 30 or more count as told apart by colour alone. Closer
            // pairs must differ in dashes or in marker shape or fill.
            if (ciede2000(lab_of(runs[i].colour), lab_of(runs[j].colour)) >= 30) continue;
            ++alike;
            EXPECT_TRUE(runs[i].dashes != runs[j].dashes || runs[i].marker != runs[j].marker)
                << "runs " << i + 1 << " and " << j + 1;
        }
    }
    EXPECT_GE(alike, 2);  // the palette's close pairs were looked at
}

TEST(write_chart, gives_each_of_a_few_runs_a_legend_entry) {
    // Up to runs_drawn_one_by_one runs, each run gets its own line and legend row, and no quartile
    // band is drawn.
    for (const int count : {1, 3, static_cast<int>(runs_drawn_one_by_one)}) {
        SCOPED_TRACE(std::to_string(count) + " runs");
        const std::string svg = chart_of(series_runs(count), 2);
        EXPECT_EQ(elements(svg, "<path", "run").size(), static_cast<std::size_t>(count));
        for (int r = 1; r <= count; ++r) {
            EXPECT_TRUE(has_text(svg, "run " + std::to_string(r))) << r;
        }
        EXPECT_FALSE(has_text(svg, "run " + std::to_string(count + 1)));
        EXPECT_TRUE(elements(svg, "<polygon", "quartiles").empty());
    }
}

TEST(write_chart, draws_many_runs_as_bands_of_their_spread) {
    // One run more than runs_drawn_one_by_one switches to bands: no run lines and no per-run
    // legend rows.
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
        std::vector<svg_point> found;
        std::istringstream in(attribute(polygon, "points"));
        for (std::string point; in >> point;) found.push_back(point_of(point));
        return found;
    };
    const auto outer = points(range[0]);
    const auto inner = points(middle[0]);
    const std::size_t sizes = series_sizes().size();
    // Each polygon has two points per size, the upper edge forward and then the lower edge back,
    // so point i and point 2n - 1 - i share a size's x.
    ASSERT_EQ(outer.size(), 2 * sizes);
    ASSERT_EQ(inner.size(), 2 * sizes);
    for (std::size_t i = 0; i < sizes; ++i) {
        const std::size_t back = 2 * sizes - 1 - i;
        EXPECT_LT(outer[i].second, inner[i].second) << i;     // max above the upper quartile
        EXPECT_LT(inner[i].second, inner[back].second) << i;  // upper above lower quartile
        EXPECT_LT(inner[back].second, outer[back].second) << i;
        EXPECT_DOUBLE_EQ(outer[i].first, outer[back].first);
    }
}

TEST(write_chart, keeps_a_chart_of_ten_thousand_runs_small) {
    std::vector<log_record> records = series_runs(10000);
    // Every 97th record fails, which spreads failures over many runs and sizes.
    for (std::size_t i = 0; i < records.size(); i += 97)
        records[i].kind = record_kind::serial_failure;
    const std::string svg = chart_of(records, 2);
    // 10000 runs must still fit in 600 KiB.
    EXPECT_LT(svg.size(), 600u * 1024) << svg.size();
    EXPECT_NE(svg.find("10000 runs"), std::string::npos);
    // The failures are counted under the axis, not marked one by one.
    EXPECT_TRUE(elements(svg, "<path", "failure").empty());
}

TEST(write_chart, marks_the_median_at_each_measured_size) {
    // Sizes 10000, 15000 and 33750 measured; 22500 only failed.
    const std::string svg = chart_of(records_of("10000 15000 s 33750"), 2);
    const std::vector<std::string> markers = elements(svg, "<path", "median-marker");
    ASSERT_EQ(markers.size(), 3u);
    const std::vector<std::string> median = elements(svg, "<path", "median");
    ASSERT_EQ(median.size(), 1u);
    const auto pieces = pieces_of(attribute(median[0], "d"));
    ASSERT_EQ(pieces.size(), 1u);  // 33750 stands alone: its marker is all it has
    ASSERT_EQ(pieces[0].size(), 2u);
    // The first two markers must sit on the line's two points, within 0.05.
    for (std::size_t i = 0; i < 2; ++i) {
        const svg_point at = markers_of(attribute(markers[i], "d"))[0].at;
        EXPECT_NEAR(at.first, pieces[0][i].first, 0.05);
        EXPECT_NEAR(at.second, pieces[0][i].second, 0.05);
    }
}

// The texts of one row under the size axis.
std::vector<std::string> count_row(const std::string& svg, const std::string& css_class) {
    // Takes the texts from the group with that class up to its first "</g>". An absent group gives
    // an empty list, which the tests compare against for "no row".
    const std::size_t begin = svg.find("<g class=\"" + css_class + "\"");
    if (begin == std::string::npos) return {};
    std::vector<std::string> found;
    for (const svg_text& t : texts_of(svg.substr(begin, svg.find("</g>", begin) - begin))) {
        found.push_back(t.text);
    }
    return found;
}

TEST(write_chart, counts_runs_and_failures_under_each_size_as_the_table_does) {
    // Three runs, the last stopped after two sizes; a failure at 50625.
    std::vector<log_record> records = series_runs(2);
    // records[4] is the first run at size index 4. The two records added next form a third run
    // that covers only the first two sizes.
    records[4].kind = record_kind::parallel_failure;
    records.push_back(passed_record(10000, 1, 1));
    records.push_back(passed_record(15000, 1, 1));
    const log_summary summary = summarise(samples_of(records));
    // The expected rows start with their label, then one count per size as summarise gives them,
    // so entry 5 is size index 4.
    std::vector<std::string> runs{"runs"};
    std::vector<std::string> failed{"failed"};
    for (const size_summary& s : summary.sizes) {
        runs.push_back(std::to_string(s.runs));
        failed.push_back(std::to_string(s.failures));
    }
    ASSERT_EQ(runs[5], "2");  // the failed entry counts as a run, as in the table
    ASSERT_EQ(failed[5], "1");
    const std::string svg = chart_of(records, 2);
    EXPECT_EQ(count_row(svg, "run-counts"), runs);
    EXPECT_EQ(count_row(svg, "failure-counts"), failed);

    // The same runs at every size and no failure: the subtitle says it all.
    EXPECT_TRUE(count_row(chart_of(series_runs(3), 2), "run-counts").empty());
    EXPECT_TRUE(count_row(chart_of(series_runs(30), 2), "failure-counts").empty());
}

// The centres of the rings around suspect entries.
std::vector<svg_point> rings_of(const std::string& svg) {
    std::vector<svg_point> rings;
    for (const std::string& ring : elements(svg, "<circle", "suspect")) {
        rings.push_back({std::stod(attribute(ring, "cx")), std::stod(attribute(ring, "cy"))});
    }
    return rings;
}

// Where each run's markers are, by size: NaN where it has none.
std::vector<std::vector<svg_point>> run_markers(const std::string& svg, std::size_t sizes) {
    std::vector<std::vector<svg_point>> runs;
    std::vector<double> xs;
    // The median markers give each size's x in order, which relies on a median marker at every
    // size. A run's marker is placed at the size whose x lies within 0.1 of it.
    for (const std::string& m : elements(svg, "<path", "median-marker")) {
        xs.push_back(markers_of(attribute(m, "d"))[0].at.first);
    }
    for (const std::string& element : elements(svg, "<path", "run-marker")) {
        std::vector<svg_point> at(sizes, {std::nan(""), std::nan("")});
        for (const svg_marker& m : markers_of(attribute(element, "d"))) {
            for (std::size_t i = 0; i < xs.size() && i < sizes; ++i) {
                if (std::abs(m.at.first - xs[i]) < 0.1) at[i] = m.at;
            }
        }
        runs.push_back(at);
    }
    return runs;
}

TEST(write_chart, rings_each_suspect_entry_once_and_draws_none_left_out) {
    // Six runs: at 50625 run 1 is above the ideal of 3, run 2 took twice the
    // others' parallel time, run 3 both; the rest are steady.
    std::vector<log_record> records = series_runs(6);
    const std::size_t sizes = series_sizes().size();
    // Record 4 is the first run at size index 4, sizes + 4 the second run and 2 * sizes + 4 the
    // third, all at the same size.
    records[4].parallel_seconds = records[4].sequential_seconds / 3.5;
    records[4].speedup = 3.5;
    records[sizes + 4].parallel_seconds = 2;
    records[sizes + 4].speedup = records[sizes + 4].sequential_seconds / 2;
    records[2 * sizes + 4].sequential_seconds = 4;
    records[2 * sizes + 4].speedup = 4;
    const std::string svg = chart_of(records, 3);
    const std::vector<svg_point> rings = rings_of(svg);
    ASSERT_EQ(rings.size(), 3u);  // run 3 is suspect twice over, and ringed once
    const auto markers = run_markers(svg, sizes);
    for (std::size_t run = 0; run < 3; ++run) {
        // The rings come in run order, each on its run's marker at size index 4.
        EXPECT_NEAR(rings[run].first, markers[run][4].first, 0.1) << run;
        EXPECT_NEAR(rings[run].second, markers[run][4].second, 0.1) << run;
    }
    // One mark for what lies above the ideal: the suspect ring.
    EXPECT_TRUE(elements(svg, "<circle", "above-ideal").empty());
    EXPECT_EQ(elements(svg, "<rect", "above-ideal-region").size(), 1u);
    const std::string legend = group_text(svg, "<g class=\"legend\"");
    EXPECT_NE(legend.find("suspect: a time over 1.5 \u00D7 the others' median, or a speedup "
                          "above the ideal beyond the log's noise"),
              std::string::npos)
        << legend;
    // Each ring is counted where the table counts it: no row for them.
    EXPECT_TRUE(elements(svg, "<g", "suspect-counts").empty());

    // Left out, they are not drawn, and the runs break there.
    const std::string left_out = chart_of(records, 3, false, true);
    EXPECT_TRUE(rings_of(left_out).empty());
    EXPECT_EQ(group_text(left_out, "<g class=\"legend\"").find("suspect"), std::string::npos);
    const auto kept = run_markers(left_out, sizes);
    for (std::size_t run = 0; run < 6; ++run) {
        // Only the first three runs lose their marker at size index 4; the other three keep
        // theirs.
        EXPECT_EQ(std::isnan(kept[run][4].first), run < 3) << run;
    }
    // The first run's line breaks at the gap into two pieces.
    EXPECT_EQ(pieces_of(attribute(elements(left_out, "<path", "run")[0], "d")).size(), 2u);
    EXPECT_TRUE(has_text(left_out,
                         "test log.txt: 6 runs, 0 failed trials, 3 suspect entries "
                         "left out"));

    // Unknown, the ideal makes nothing suspect; the slow sorts still are.
    EXPECT_EQ(rings_of(chart_of(records, 0)).size(), 2u);
}

TEST(write_chart, rings_suspects_under_the_bands_and_counts_them_as_the_table_does) {
    std::vector<log_record> many = series_runs(20);
    const std::size_t sizes = series_sizes().size();
    // With 20 runs the chart draws bands instead of runs, yet the suspects must still be ringed.
    many[4].speedup = 3.5;  // above the ideal
    many[sizes + 4].speedup = 4.0;
    many[2 * sizes + 9].parallel_seconds = 3;  // slow
    many[2 * sizes + 9].speedup = 1 / 3.0;
    // The fourth run at size index 9 copies the third run's slow entry: two suspects at one point
    // get one ring.
    many[3 * sizes + 9] = many[2 * sizes + 9];  // its twin: one ring for both
    const std::string banded = chart_of(many, 3);
    const std::vector<svg_point> rings = rings_of(banded);
    ASSERT_EQ(rings.size(), 3u);
    const std::string max_edge = attribute(elements(banded, "<polygon", "range")[0], "points");
    // The ring for speedup 4.0, the largest at its size, lies on the range band's max edge,
    // written with one decimal.
    EXPECT_NE(max_edge.find(svg_number(rings[1].first, 1) + ',' + svg_number(rings[1].second, 1)),
              std::string::npos);
    const svg_area frame = frame_of(banded);
    EXPECT_GT(rings[2].second, (frame.top + frame.bottom) / 2);  // 0.33, far under the rest

    const log_summary summary = summarise(samples_of(many, {3, false}));
    std::vector<std::string> suspects{"suspect"};
    for (const size_summary& s : summary.sizes) suspects.push_back(std::to_string(s.suspects));
    // Entries 5 and 10 are size indexes 4 and 9, with two suspects each; the twin counts twice
    // though it is ringed once.
    ASSERT_EQ(suspects[5], "2");
    ASSERT_EQ(suspects[10], "2");
    EXPECT_EQ(count_row(banded, "suspect-counts"), suspects);

    // Left out, they are counted as left out, and not drawn.
    const std::string left_out = chart_of(many, 3, false, true);
    EXPECT_TRUE(rings_of(left_out).empty());
    suspects[0] = "left out";
    EXPECT_EQ(count_row(left_out, "suspect-counts"), suspects);
}

// Each size's y of the band's upper and lower edge, by x.
std::vector<std::pair<double, std::pair<double, double>>> band_edges(const std::string& polygon) {
    // Pairs point i with point n - 1 - i, which has the same x on the way back, giving each size's
    // upper and lower y. The check inside fails if the two x differ.
    std::vector<svg_point> points;
    std::istringstream in(attribute(polygon, "points"));
    for (std::string point; in >> point;) points.push_back(point_of(point));
    std::vector<std::pair<double, std::pair<double, double>>> edges;
    for (std::size_t i = 0; i < points.size() / 2; ++i) {
        const svg_point& lower = points[points.size() - 1 - i];
        EXPECT_DOUBLE_EQ(points[i].first, lower.first);
        edges.push_back({points[i].first, {points[i].second, lower.second}});
    }
    return edges;
}

TEST(write_chart, draws_the_median_interval_as_a_band_around_the_strongest_mark) {
    // Seven runs, the last stopped after 6 sizes: from the seventh size on,
    // six samples, still an interval, but at size 15, where run 2 failed.
    std::vector<log_record> records = series_runs(6);
    const std::size_t sizes = series_sizes().size();
    // The seventh run copies the first run's first six entries, so the first six sizes have seven
    // samples.
    for (std::size_t i = 0; i < 6; ++i) records.push_back(records[i]);
    // sizes + 15 is the second run at size index 15. With the seventh run absent there too, five
    // passes remain and summarise gives no interval.
    records[sizes + 15].kind = record_kind::serial_failure;
    const log_summary summary = summarise(samples_of(records, {2, false}));
    ASSERT_TRUE(summary.sizes[0].median_interval);
    ASSERT_FALSE(summary.sizes[15].median_interval);
    const std::string svg = chart_of(records, 2);

    const std::vector<std::string> bands = elements(svg, "<polygon", "median-interval");
    ASSERT_EQ(bands.size(), 2u);  // broken at size 15
    const auto before = band_edges(bands[0]);
    const auto after = band_edges(bands[1]);
    // 15 points before size index 15 and 2 after it: the series has 18 sizes.
    ASSERT_EQ(before.size(), 15u);
    ASSERT_EQ(after.size(), 2u);
    // Its edges are the interval's; the median lies between them, drawn
    // after them, wider than any run.
    const axis_range axis{0, 2.5, 0.5};
    const svg_area frame = frame_of(svg);
    const auto y_of = [&](double speedup) {
        const double zero = frame.bottom - chart_frame.strip;
        return zero - speedup / axis.high * (zero - frame.top);
    };
    const auto median = pieces_of(attribute(elements(svg, "<path", "median")[0], "d"));
    ASSERT_EQ(median.size(), 1u);
    ASSERT_EQ(median[0].size(), sizes);
    for (std::size_t i = 0; i < sizes; ++i) {
        if (i == 15) continue;
        // The second band starts at size index 16, hence the offset.
        const auto& edge = i < 15 ? before[i] : after[i - 16];
        const interval& expected = *summary.sizes[i].median_interval;
        EXPECT_NEAR(edge.second.first, y_of(expected.high), 0.06) << i;
        EXPECT_NEAR(edge.second.second, y_of(expected.low), 0.06) << i;
        const svg_point m = median[0][i];
        EXPECT_NEAR(m.first, edge.first, 0.05);
        EXPECT_LE(m.second, edge.second.second + 0.05);
        EXPECT_GE(m.second, edge.second.first - 0.05);
    }
    // Document order is paint order: the band and the runs come before the median, so the median
    // lies over them.
    EXPECT_LT(svg.find("class=\"median-interval\""), svg.find("class=\"median\""));
    EXPECT_LT(svg.find("class=\"run\""), svg.find("class=\"median\""));
    EXPECT_GT(std::stod(attribute(elements(svg, "<path", "median")[0], "stroke-width")),
              std::stod(attribute(elements(svg, "<path", "run")[0], "stroke-width")));
    EXPECT_NE(group_text(svg, "<g class=\"legend\"").find("95% interval of the median"),
              std::string::npos);

    // Five runs make no interval: no band, and no legend for it.
    const std::string five = chart_of(series_runs(5), 2);
    EXPECT_TRUE(elements(five, "<polygon", "median-interval").empty());
    EXPECT_TRUE(elements(five, "<rect", "median-interval").empty());
    EXPECT_EQ(group_text(five, "<g class=\"legend\"").find("interval"), std::string::npos);
}

TEST(write_chart, draws_no_label_over_the_data_nor_off_the_canvas) {
    std::vector<log_record> varied = series_runs(12);
    // Dropping the last five records leaves the twelfth run short.
    varied.resize(varied.size() - 5);
    std::vector<log_record> outlier = series_runs(3);
    outlier[5].speedup = 9;
    outlier[6].kind = record_kind::serial_failure;
    // Every legend row at once: 8 runs, a median interval, a suspect, a
    // value beyond the axis and a failure; under a long name, also with the
    // suspects left out and counted under the axis.
    std::vector<log_record> every_mark = series_runs(8);
    every_mark[5].speedup = 9;
    every_mark[6].kind = record_kind::serial_failure;
    every_mark[30].parallel_seconds = 2;
    // The name is far too long for any legend row, which forces it to be shortened.
    const std::string long_name =
        "results/" + std::string(150, 'W') + "/" + std::string(140, 'm') + "/test log.txt";
    struct label_case {
        std::vector<log_record> records;
        bool exclude_suspect = false;
        std::string name = "test log.txt";
    };
    for (const label_case& c : std::vector<label_case>{{series_runs(1)},
                                                       {series_runs(8)},
                                                       {varied},
                                                       {outlier},
                                                       {every_mark, false, long_name},
                                                       {every_mark, true, long_name}}) {
        const std::string svg = chart_of(c.records, 2, false, c.exclude_suspect, c.name);
        const svg_area frame = frame_of(svg);
        int labels = 0;
        for (const svg_text& t : texts_of(svg)) {
            // Each text must lie wholly outside the frame on some side, so no label covers the
            // plot area.
            EXPECT_TRUE(t.right < frame.left || t.left > frame.right ||
                        t.baseline - t.font_size > frame.bottom || t.baseline < frame.top)
                << t.text << " at " << t.left << ", " << t.baseline;
            EXPECT_GE(t.left, 0) << t.text;
            // Each text must also stay inside the 1000 by 600 canvas.
            EXPECT_LE(t.right, 1000) << t.text;
            EXPECT_GE(t.baseline - t.font_size, 0) << t.text;
            EXPECT_LE(t.baseline, 600) << t.text;
            ++labels;
        }
        // More than 10 texts shows that the loop above checked real labels.
        EXPECT_GT(labels, 10);
    }
    const std::string legend =
        group_text(chart_of(every_mark, 2, false, false, long_name), "<g class=\"legend\"");
    for (const char* row : {"run 8", "interval of the median", "ideal 2",
                            "suspect:", "beyond the axis", "failed trial"}) {
        EXPECT_NE(legend.find(row), std::string::npos) << row << '\n' << legend;
    }
}

TEST(write_chart, draws_axes_and_title_for_an_empty_log) {
    // An empty record list still draws the page, with the title, both axis titles and a subtitle
    // of zero counts, but no median.
    const std::string svg = chart_of({}, 2);
    EXPECT_NE(svg.find("Speedup of tbb::parallel_sort over std::sort"), std::string::npos);
    EXPECT_NE(svg.find("elements sorted (logarithmic scale)"), std::string::npos);
    EXPECT_NE(svg.find("speedup (sequential time / parallel time)"), std::string::npos);
    EXPECT_TRUE(has_text(svg, "test log.txt: 0 runs, 0 failed trials"));
    EXPECT_TRUE(elements(svg, "<path", "median").empty());
}

}  // namespace
