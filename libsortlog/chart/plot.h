#pragma once

#include <cmath>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "libsortlog/chart/svg_writer.h"
#include "libsortlog/format/labels.h"
#include "libsortlog/model/ideal.h"
#include "libsortlog/model/summary.h"
#include "libsortlog/stats/descriptive.h"

// What both charts share: the canvas, the scales, the grid, the axes with
// their ticks and titles, bands and lines over the sizes, the marks of values
// off the axis, the ideal line and the legend. Each chart draws its own
// layers on top.

// The canvas and, inside it, the frame of the plotting area, in pixels.
// Inside the frame, the sizes keep a margin from its sides, so that a marker
// at the first or last size stays inside; and a strip along its bottom, under
// speedup 0, holds what has no speedup (failures, verdicts).
struct plot_frame {
    double width = 1000;
    double height = 600;
    double left = 80;
    double right = 700;
    double top = 82;
    double bottom = 490;
    double margin = 14;
    double strip = 22;
};

// The frame both charts use; the legend goes right of it.
constexpr plot_frame chart_frame{};
constexpr double legend_left = chart_frame.right + 20;

// A value axis from low to high in whole steps.
struct axis_range {
    double low = 0;
    double high = 1;
    double step = 1;
};

// From low or below to high or above, in about steps steps of 1, 2 or 5
// times a power of ten, so that the labels read well; 0, where it lies
// between, is one of them.
axis_range nice_axis(double low, double high, double steps = 5);

// From 0 to at least top, as nice_axis.
axis_range speedup_axis(double top);

// How far the bulk of values with these quartiles reaches: Tukey's fences,
// 1.5 interquartile ranges beyond the quartiles. Both charts fit their axes
// to it, so that one value from a preempted sort does not flatten the rest.
struct bulk_reach {
    double low = 0;
    double high = 0;
};
bulk_reach bulk_of(const quartiles& q);

// A linear axis upwards, range.low at the height bottom and range.high at
// top: the speedup axis of both charts and the comparison's change axis.
struct value_axis {
    axis_range range;
    double top = 0;
    double bottom = 1;

    // A value beyond the range is held at its end, inside the frame.
    double y(double value) const;
    bool beyond(double value) const { return value < range.low || value > range.high; }
    // A tick at each step from the low end to the high one.
    std::vector<double> ticks() const;
};

// Each tick's label, text_of(value), at x with its baseline baseline_shift
// under the tick, and the style after its position (the enclosing group
// gives the rest).
void write_tick_labels(svg_writer& svg, const value_axis& axis, double x, double baseline_shift,
                       const svg_attributes& style,
                       const std::function<std::string(double)>& text_of);

// How high the speedup axis reaches: to what a reader needs, not to the
// worst value. It covers each size's median, the median's interval (as far
// as the bulk of its runs, bulk_of: of 8 runs the interval is min to max)
// and the middle half of its runs (the upper quartile), with some room; a size of
// under 4 samples, whose quartiles cannot single out a value, reaches as far
// as the bulk of all sizes' medians (bulk_of) or its highest value, if lower.
// The ideal is covered while it lies within twice that height: an ideal of
// 8 must not squash medians of 1 into the bottom of the chart. What lies
// beyond is drawn on the top edge with its value (write_clipped).
class speedup_axis_fit {
public:
    explicit speedup_axis_fit(unsigned ideal_threads) : ideal_threads_(ideal_threads) {}
    void add(const size_summary& size);  // a size without samples adds nothing
    axis_range axis() const;

private:
    unsigned ideal_threads_;
    std::vector<size_summary> sizes_;
};

// Sizes on a logarithmic axis across, speedups on a linear one upwards,
// from speedup 0 above the strip to the top of the frame.
struct plot_scale {
    plot_frame frame;
    double decade_low = 4;  // log10 of the left end
    double decade_high = 7;
    value_axis speedup;

    double x(double size) const;
    double y(double speedup_value) const { return speedup.y(speedup_value); }
    bool beyond(double speedup_value) const { return speedup.beyond(speedup_value); }
    double strip_middle() const { return frame.bottom - frame.strip / 2; }
};

// Whole decades around the sizes of the summary, and the given axis.
plot_scale fit_scale(const plot_frame& frame, const std::vector<size_summary>& sizes,
                     const axis_range& speedup);
// The same for sizes from smallest to largest.
plot_scale fit_scale(const plot_frame& frame, int smallest, int largest, const axis_range& speedup);

// A statistic of a size without samples is NaN.
inline bool drawable(double value) { return !std::isnan(value); }

// Speedups as the table writes them: 8.58.
std::string speedup_text(double speedup);

// Text measures. No font is embedded, so widths are estimated on the wide
// side of the common sans-serif fonts (DejaVu Sans, Liberation Sans, Arial):
// a text that fits by the estimate fits on the screen.
double text_width(std::string_view text, double font_size);
// The text, shortened in the middle with an ellipsis where it is wider than
// width: "results/2024/…/idle.txt" keeps both ends of a path.
std::string shortened(std::string_view text, double width, double font_size);

// A line from (x1, y1) to (x2, y2), a path, a circle around (x, y) and a text
// centred on x with its baseline at y: add their style.
svg_tag line(double x1, double y1, double x2, double y2);
svg_tag path(const std::string& d);
svg_tag dot(double x, double y, double radius);
svg_tag centred_text(double x, double y, double font_size);

// Marker shapes, as path data around a point.
enum class marker_shape { circle, square, triangle, diamond, inverted_triangle };
std::string marker_path(marker_shape shape, double x, double y, double radius);

// The <svg> element with a white background, the title and the subtitle,
// centred over the frame; close it with svg.close("svg"). A subtitle fits
// the canvas within subtitle_room.
constexpr double subtitle_font_size = 13;
double subtitle_room(const plot_frame& frame);
void open_chart(svg_writer& svg, const plot_frame& frame, const std::string& title,
                const std::string& subtitle);

// The strip, light lines at 2 to 9 times each power of ten, darker ones at
// the decades and at each step of the speedup axis, and, where the ideal is
// known and inside the axis, the region above it tinted: only noise gets
// there.
void write_grid(svg_writer& svg, const plot_scale& scale, unsigned ideal_threads);

// The frame, the labels of both axes and their titles, all outside the
// frame, the speedup's title centred on the speedup axis. Written after the
// data, which so never covers the frame.
// The plot area's outline.
void write_frame(svg_writer& svg, const plot_frame& frame);
void write_axes(svg_writer& svg, const plot_scale& scale);
// The same with the value axis's labels, tick_text(value), and its title.
void write_axes(svg_writer& svg, const plot_scale& scale,
                const std::function<std::string(double)>& tick_text, const std::string& title);

// An axis title left of the frame, upwards, centred on middle.
void write_vertical_title(svg_writer& svg, const plot_frame& frame, double middle,
                          const std::string& title);

// The dashed line at the ideal speedup, and its sample for a legend; no line
// where the ideal lies beyond the axis.
void write_ideal_line(svg_writer& svg, const plot_scale& scale, unsigned ideal_threads);
void write_ideal_sample(svg_writer& svg, double x, double y);
// The ideal's dashes, for a line of perfect scaling drawn some other way.
svg_attributes ideal_line_style();
// The legend's words for the ideal: where it came from, and whether it lies
// above the axis (then it has no line).
std::string ideal_legend_text(const ideal_speedup& ideal, bool beyond_axis);

// A value at each size: a line's points, NaN for none.
struct size_value {
    double size = 0;
    double value = 0;
};
// A range at each size: a band's edges, NaN for none.
struct size_range {
    double size = 0;
    double low = 0;
    double high = 0;
};
std::vector<size_value> size_values(const std::vector<size_summary>& sizes,
                                    double size_summary::*value);
std::vector<size_range> size_ranges(const std::vector<size_summary>& sizes,
                                    double size_summary::*low, double size_summary::*high);

// A band between the edges of each size, broken where a size has none; a
// piece of one size is a narrow bar.
void write_band(svg_writer& svg, const plot_scale& scale, const std::vector<size_range>& ranges,
                const svg_attributes& style);

// A line through the values, broken where a size has none, as one path; a
// piece of a single size shows only by the markers drawn over it.
void write_line(svg_writer& svg, const plot_scale& scale, const std::vector<size_value>& values,
                const svg_attributes& style);

// A median: a dark line on a white casing, so that it stands out from what
// crosses it, with a marker at each size.
struct median_look {
    std::string colour;
    marker_shape marker = marker_shape::circle;
};
void write_median(svg_writer& svg, const plot_scale& scale, const std::vector<size_value>& values,
                  const median_look& look);
void write_median_sample(svg_writer& svg, double x, double y, const median_look& look);

// The look of the i-th of several lines drawn together: colours apart for the
// common forms of colour blindness, each with its own marker; the seventh
// takes the first again.
const median_look& series_look(std::size_t i);

// Values beyond the axis at one size: an arrow up on the top edge in each
// value's colour, side by side, ringed where the entry is suspect, and the
// highest value above the frame. An arrow, not a triangle: a filled ▲ is a
// verdict's sign in the comparison.
struct clipped_value {
    double value = 0;
    std::string colour;
    bool suspect = false;
};
void write_clipped(svg_writer& svg, const plot_scale& scale, double size,
                   const std::vector<clipped_value>& values, double label_offset = 0);
void write_clipped_sample(svg_writer& svg, double x, double y);

// The noise band's fill, in every chart of a comparison and its legend.
svg_attributes noise_band_style();
// Across the frame, the noise band between the heights of +noise and
// -noise (none where there is no band), then the line of no change at
// zero_y: the same in every chart of a comparison.
void write_no_change(svg_writer& svg, const plot_frame& frame, bool band, double top_y,
                     double zero_y, double bottom_y);

// A suspect entry's ring, in every chart, and its sample for a legend.
constexpr double suspect_ring_radius = 7;
svg_attributes suspect_ring_style();
void write_suspect_sample(svg_writer& svg, double x, double y);
// The legend's words for the ring.
std::string suspect_legend_text();

// A label for the strip under speedup 0, left of the frame, level with y.
void write_strip_label(svg_writer& svg, const plot_frame& frame, double y,
                       const std::string& label);

// The canvas's height for a legend that reaches down to legend_end: the
// frame's, or more where the legend is longer.
double canvas_height(const plot_frame& frame, double legend_end);

// A legend sample's box, legend_sample_width wide and height high, centred
// on y: add its fill.
svg_tag legend_box(double x, double y, double height);

// A legend right of the frame: one entry a row, each a sample that the
// caller draws in a box legend_sample_width wide at (x, middle of the row),
// and its text, wrapped at blanks to the legend's width (a word wider than
// that is shortened in the middle).
constexpr double legend_sample_width = 28;
constexpr double legend_font_size = 13;

class plot_legend {
public:
    plot_legend(svg_writer& svg, const plot_frame& frame);
    ~plot_legend();
    plot_legend(const plot_legend&) = delete;
    plot_legend& operator=(const plot_legend&) = delete;

    // Each of the lines starts a line of its own.
    template <typename draw_sample>
    void add(const std::vector<std::string>& lines, draw_sample sample) {
        sample(left_, next_row());
        write_lines(lines);
    }
    template <typename draw_sample>
    void add(const std::string& text, draw_sample sample) {
        add(std::vector<std::string>{text}, sample);
    }
    // The width a line of text has.
    double text_room() const;
    // How far down the last entry's text reaches.
    double end() const { return y_ - 14; }

private:
    double next_row();
    void write_lines(const std::vector<std::string>& lines);

    svg_writer& svg_;
    double left_;
    double right_;
    double y_;  // the middle of the next row
};
