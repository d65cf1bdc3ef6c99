/*
 * Tests three parts of the SVG plotting code: how doubles are written as numbers, how svg_writer
 * escapes what it writes, and how fit_scale maps sizes and speedups onto a frame.
 */
#include "logview/plot.h"

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "logview/svg_writer.h"

namespace {

// With no digit count the shortest form that reads back exactly is written; with one, fixed
// decimals. -1e300 at one decimal has 301 digits, a sign, a point and one decimal, which makes 304
// characters.
TEST(svg_number, writes_the_shortest_exact_form_or_fixed_decimals) {
    EXPECT_EQ(svg_number(80.0), "80");
    EXPECT_EQ(svg_number(3.5), "3.5");
    EXPECT_EQ(svg_number(0.1 + 0.2), "0.30000000000000004");  // exact, not rounded away
    EXPECT_EQ(svg_number(80.0, 1), "80.0");
    EXPECT_EQ(svg_number(2.25, 1), "2.2");  // to nearest, ties to even, like printf
    EXPECT_EQ(svg_number(0.05, 2), "0.05");
    EXPECT_EQ(svg_number(-1e300, 1).size(), 304u);  // no overflow of the buffer
}

// Element text escapes only <, > and &, so its quotes and apostrophe stay. An attribute value also
// escapes " and ', and the byte \xff, which is not UTF-8, becomes U+FFFD (EF BF BD).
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

// x is logarithmic and widened to whole decades: sizes up to 9852435 still end 1e7 at 740, and
// each decade is equally wide. y puts the low end of the speedup range at the bottom (490) and the
// high end at the top (70).
TEST(plot_scale, puts_decades_and_speedups_on_the_frame) {
    const plot_frame frame{1000, 600, 80, 740, 70, 490};
    const plot_scale scale = fit_scale(frame, 10000, 9852435, 0, 1.9);
    EXPECT_DOUBLE_EQ(scale.x(1e4), 80);
    EXPECT_DOUBLE_EQ(scale.x(1e7), 740);
    EXPECT_NEAR(scale.x(1e5) - scale.x(1e4), scale.x(1e6) - scale.x(1e5), 1e-9);
    EXPECT_DOUBLE_EQ(scale.y(scale.speedup.low), 490);
    EXPECT_DOUBLE_EQ(scale.y(scale.speedup.high), 70);
    EXPECT_GE(scale.speedup.high, 1.9);
}

}  // namespace
