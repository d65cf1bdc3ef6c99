/*
 * Tests for the chart-drawing helpers: number formatting, SVG escaping, how the speedup axis is
 * fitted to size summaries, the log-x and linear-y scales, the reach of a box plot's whiskers, and
 * the shortening and width estimation of text. Each test builds small inputs by hand and checks
 * the exact numbers or strings the helpers return.
 */
#include "libsortlog/chart/plot.h"

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "libsortlog/chart/svg_writer.h"
#include "libsortlog/model/summary.h"
#include "libsortlog/stats/descriptive.h"

namespace {

// Without a decimal count, the output is the shortest form that reads back to the same double.
// With a count, the output has that many fixed decimals.
TEST(svg_number, writes_the_shortest_exact_form_or_fixed_decimals) {
    EXPECT_EQ(svg_number(80.0), "80");
    EXPECT_EQ(svg_number(3.5), "3.5");
    EXPECT_EQ(svg_number(0.1 + 0.2), "0.30000000000000004");  // exact, not rounded away
    EXPECT_EQ(svg_number(80.0, 1), "80.0");
    EXPECT_EQ(svg_number(2.25, 1), "2.2");  // to nearest, ties to even, like printf
    EXPECT_EQ(svg_number(0.05, 2), "0.05");
    // The expected length is a minus sign, 301 integer digits, a point and one decimal, which
    // makes 304.
    EXPECT_EQ(svg_number(-1e300, 1).size(), 304u);  // no overflow of the buffer
}

// Text content escapes only <, > and &, and keeps both kinds of quote. Attributes escape both
// quotes as well. A byte that is not valid UTF-8 comes out as a three-byte sequence. A number
// passed through set() is written in its shortest form (1.5), and one passed through at() with one
// decimal (2.0).
TEST(svg_writer, escapes_what_it_writes) {
    std::ostringstream out;
    svg_writer svg(out);
    svg.open(svg_tag("g").set("class", "legend"));
    svg.element(svg_tag("text").set("x", 1.5).at("y", 2.0), "it's <a> & \"b\"");
    svg.element(svg_tag("rect").set("title", "a\"b<c>&'\xff"));
    svg.close("g");
    EXPECT_EQ(out.str(),
              "<g class=\"legend\">\n"
              "<text x=\"1.5\" y=\"2.0\">it's &lt;a&gt; &amp; \"b\"</text>\n"
              "<rect title=\"a&quot;b&lt;c&gt;&amp;&apos;\xEF\xBF\xBD\"/>\n"
              "</g>\n");
}

// A size of 5 samples whose speedups have these quartiles.
size_summary size_with(double min, double lower, double median, double upper, double max,
                       int samples = 5) {
    // The size is fixed at 10000 and median_interval is left at its default, so only with_interval
    // gives a case an interval.
    size_summary s;
    s.size = 10000;
    s.runs = samples;
    s.min_speedup = min;
    s.lower_quartile_speedup = lower;
    s.median_speedup = median;
    s.upper_quartile_speedup = upper;
    s.max_speedup = max;
    return s;
}

size_summary with_interval(size_summary s, double high) {
    // The interval runs from the smallest speedup to high.
    s.median_interval = interval{s.min_speedup, high};
    return s;
}

TEST(speedup_axis_fit, reaches_the_medians_their_intervals_and_the_middle_half_not_the_worst_value) {
    const double none = std::nan("");
    struct fit_case {
        const char* what;
        unsigned ideal;
        std::vector<size_summary> sizes;
        double high;
        double step;
    };
    // In the second case, the upper whisker reaches 1.8 + 1.5 × 0.2 = 2.1, so the 8.58 outlier
    // does not raise the axis. The top stays 1.2 × ideal 2 = 2.4, rounded up to 2.5 in steps of
    // 0.5.
    const std::vector<fit_case> cases{
        {"speedups under the ideal: 1.2 times the ideal",
         2,
         {size_with(1.5, 1.6, 1.7, 1.8, 1.9)},
         2.5,
         0.5},
        {"one outlier beyond the whisker (1.8 + 1.5 * 0.2)",
         2,
         {size_with(1.5, 1.6, 1.7, 1.8, 8.58)},
         2.5,
         0.5},
        {"a size whose bulk is high", 2, {size_with(3.0, 3.1, 3.2, 3.3, 3.4)}, 4, 1},
        {"the upper quartile", 2, {size_with(2.0, 2.2, 2.5, 2.8, 2.9)}, 3, 1},
        {"a large ideal far above the runs is left off", 8, {size_with(1.5, 1.6, 1.7, 1.8, 1.9)},
         2, 0.5},
        {"an ideal within twice the runs' height", 3, {size_with(1.5, 1.6, 1.7, 1.8, 1.9)}, 4, 1},
        {"the ideal unknown", 0, {size_with(0.4, 0.45, 0.5, 0.55, 0.6)}, 0.6, 0.2},
        {"the median's interval", 1, {with_interval(size_with(1.7, 1.8, 1.85, 1.9, 2.05, 8), 2.05)},
         2.5, 0.5},
        {"the median's interval as far as the bulk", 1,
         {with_interval(size_with(1.7, 1.8, 1.85, 1.9, 9, 8), 9)}, 2.5, 0.5},
        {"no interval: the upper quartile", 1, {size_with(1.7, 1.8, 1.85, 1.9, 9, 8)}, 2, 0.5},
        {"a size without samples", 2, {size_with(none, none, none, none, none, 0)}, 2.5, 0.5},
        // One run: each size's whisker comes from the medians of all (1.6 to 1.9).
        {"a single run with an outlier",
         2,
         {size_with(1.6, 1.6, 1.6, 1.6, 1.6, 1), size_with(1.7, 1.7, 1.7, 1.7, 1.7, 1),
          size_with(50, 50, 50, 50, 50, 1), size_with(1.8, 1.8, 1.8, 1.8, 1.8, 1),
          size_with(1.9, 1.9, 1.9, 1.9, 1.9, 1)},
         2.5,
         0.5},
        {"three runs that agree", 2, {size_with(3.0, 3.1, 3.2, 3.3, 3.4, 3)}, 4, 1},
    };
    // Each case uses a fresh fit, so no case's sizes carry over into the next.
    for (const fit_case& c : cases) {
        SCOPED_TRACE(c.what);
        speedup_axis_fit fit(c.ideal);
        for (const size_summary& s : c.sizes) fit.add(s);
        const axis_range axis = fit.axis();
        EXPECT_DOUBLE_EQ(axis.low, 0);
        EXPECT_NEAR(axis.high, c.high, 1e-12);
        EXPECT_NEAR(axis.step, c.step, 1e-12);
    }
}

// The largest size is 9852435, yet x(1e7) lands exactly on the right margin. Equal spacing per
// decade shows that the x scale is logarithmic.
TEST(plot_scale, keeps_the_sizes_off_the_sides_and_speedup_0_above_the_strip) {
    std::vector<size_summary> sizes(2);
    sizes[0].size = 10000;
    sizes[1].size = 9852435;
    const plot_frame& f = chart_frame;
    const plot_scale scale = fit_scale(f, sizes, speedup_axis(2.4));
    EXPECT_DOUBLE_EQ(scale.x(1e4), f.left + f.margin);
    EXPECT_DOUBLE_EQ(scale.x(1e7), f.right - f.margin);
    EXPECT_NEAR(scale.x(1e5) - scale.x(1e4), scale.x(1e6) - scale.x(1e5), 1e-9);
    EXPECT_DOUBLE_EQ(scale.y(0), f.bottom - f.strip);
    EXPECT_DOUBLE_EQ(scale.y(2.5), f.top);
    // Beyond the axis, held at its top edge.
    EXPECT_TRUE(scale.beyond(2.6));
    EXPECT_FALSE(scale.beyond(2.5));
    EXPECT_DOUBLE_EQ(scale.y(40), f.top);
}

TEST(value_axis, ticks_each_step_through_0_and_holds_values_at_its_ends) {
    // An axis across 0 with a step that is no exact binary fraction.
    const value_axis axis{nice_axis(-0.27, 0.31), 100, 300};
    const std::vector<double> ticks = axis.ticks();
    ASSERT_EQ(ticks.size(), 5u);
    EXPECT_DOUBLE_EQ(ticks.front(), -0.4);
    EXPECT_DOUBLE_EQ(ticks[1], -0.2);
    EXPECT_EQ(ticks[2], 0.0);  // exactly: the no-change line and its label
    EXPECT_DOUBLE_EQ(ticks.back(), 0.4);
    EXPECT_DOUBLE_EQ(axis.y(-0.4), 300);
    EXPECT_DOUBLE_EQ(axis.y(0), 200);
    EXPECT_DOUBLE_EQ(axis.y(0.4), 100);
    EXPECT_DOUBLE_EQ(axis.y(5), 100);
    EXPECT_DOUBLE_EQ(axis.y(-5), 300);
    EXPECT_TRUE(axis.beyond(0.41));
    EXPECT_TRUE(axis.beyond(-0.41));
    EXPECT_FALSE(axis.beyond(0.4));
}

TEST(bulk_of, reaches_one_and_a_half_interquartile_ranges_beyond_the_quartiles) {
    // The interquartile range is 1.8 - 1.6 = 0.2, so the reach is 1.6 - 0.3 = 1.3 up to 1.8 + 0.3
    // = 2.1. The extremes 0 and 9 play no part.
    const bulk_reach reach = bulk_of(quartiles{0, 1.6, 1.7, 1.8, 9});
    EXPECT_NEAR(reach.low, 1.3, 1e-12);
    EXPECT_NEAR(reach.high, 2.1, 1e-12);
}

TEST(shortened, keeps_both_ends_and_whole_characters) {
    // A text that already fits within 200 at font size 13 is returned unchanged.
    EXPECT_EQ(shortened("idle.txt", 200, 13), "idle.txt");
    const std::string path = std::string(150, 'b') + "/" + std::string(140, 'x') + "/idle.txt";
    const std::string shown = shortened(path, 200, 13);
    EXPECT_LE(text_width(shown, 13), 200);
    EXPECT_GT(text_width(shown, 13), 170);  // no more cut than needed
    EXPECT_EQ(shown.rfind("bbb", 0), 0u);
    EXPECT_EQ(shown.substr(shown.size() - 11), "xx/idle.txt");
    // The middle of the text is replaced by this three-byte marker.
    EXPECT_NE(shown.find("\xE2\x80\xA6"), std::string::npos);

    // Two-byte characters are kept or dropped whole.
    std::string accents;
    for (int i = 0; i < 100; ++i) accents += "\xC3\xA9";
    const std::string cut = shortened(accents, 100, 13);
    // With k characters kept on each side, the size is 4k + 3. So size / 2 - 3 = 2k - 2, which is
    // where the last front character starts. The assertion therefore also checks that equal counts
    // are kept on both sides.
    EXPECT_EQ(cut.find("\xC3\xA9\xE2\x80\xA6\xC3\xA9"), cut.size() / 2 - 3);
}

TEST(text_width, is_not_below_dejavu_sans) {
    // In DejaVu Sans, the widest of the common sans-serif fonts, in ems (as
    // Chromium measures them).
    struct width_case {
        const char* text;
        double ems;
    };
    for (const width_case& c : std::vector<width_case>{{"idle.txt", 3.500},
                                                       {"WWWW", 3.955},
                                                       {"mmmm", 3.897},
                                                       {"10 000 000", 5.726},
                                                       {"ideal 2: --threads", 8.548}}) {
        // For example, "WWWW" at size 10 must measure between 39.55 and 49.4375: never narrower
        // than the reference, and at most a quarter wider.
        EXPECT_GE(text_width(c.text, 10), c.ems * 10) << c.text;
        EXPECT_LE(text_width(c.text, 10), c.ems * 10 * 1.25) << c.text;
    }
}

}  // namespace
