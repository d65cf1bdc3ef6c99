/*
 * Holds the SVG building blocks the charts share: a scale mapping size to x logarithmically and
 * speedup to y linearly, rounded axis steps, grid lines, axis labels, the dashed ideal line and a
 * legend. The caller opens the chart first, then layers the grid, its data and the axes into the
 * same svg_writer. plot_legend wraps its entries in a group that its constructor opens and its
 * destructor closes, so a legend must go out of scope before the chart's svg element is closed.
 */
#include "logview/plot.h"

#include <algorithm>
#include <initializer_list>

namespace {

constexpr const char* minor_grid_colour = "#e3e3e3";
constexpr const char* major_grid_colour = "#c8c8c8";
constexpr const char* text_colour = "#333";

const svg_attributes ideal_style{
    {"stroke", "#333"}, {"stroke-width", "1.5"}, {"stroke-dasharray", "7 5"}};

// Sizes as people read them: 10 000 000.
std::string grouped(long long value) {
    std::string digits = std::to_string(value);
    // Inserts a space before each group of three digits, working from the right so earlier
    // insertions do not shift later positions. For "10000000", a space goes in at 5 and then at 2,
    // giving "10 000 000".
    for (std::size_t i = digits.size(); i > 3; i -= 3) digits.insert(i - 3, " ");
    return digits;
}

double centre(const plot_frame& frame) { return (frame.left + frame.right) / 2; }

int speedup_steps(const axis_range& axis) {
    // low and high are whole multiples of step, but the division is not exact in floating point,
    // so the step count is rounded.
    return static_cast<int>(std::lround((axis.high - axis.low) / axis.step));
}

}  // namespace

axis_range rounded_axis(double lowest, double highest) {
    // For rounded_axis(0.5, 3.5): high is 4.025 and rough_step is 0.5875, so magnitude is 0.1.
    // None of 0.1, 0.2 or 0.5 reaches rough_step, so the step falls back to 1. The axis then runs
    // from 0 to 5.
    const double high = highest * 1.15;
    const double rough_step = (high - lowest) / 6;
    const double magnitude = std::pow(10.0, std::floor(std::log10(rough_step)));
    axis_range axis;
    // This 10× magnitude is used when none of 1, 2 and 5 times the magnitude is large enough.
    axis.step = magnitude * 10;
    for (const double multiple : {1.0, 2.0, 5.0}) {
        if (magnitude * multiple >= rough_step) {
            axis.step = magnitude * multiple;
            break;
        }
    }
    axis.low = std::floor(lowest / axis.step) * axis.step;
    axis.high = std::ceil(high / axis.step) * axis.step;
    return axis;
}

double plot_scale::x(double size) const {
    // With decades 4 to 7, a size of 100 000 (log 5) lands one third of the way across.
    return frame.left + (std::log10(size) - decade_low) / (decade_high - decade_low) *
                            (frame.right - frame.left);
}

double plot_scale::y(double speedup_value) const {
    // SVG y grows downward, so a larger speedup is subtracted from the bottom edge.
    return frame.bottom - (speedup_value - speedup.low) / (speedup.high - speedup.low) *
                              (frame.bottom - frame.top);
}

plot_scale fit_scale(const plot_frame& frame, int first_size, int last_size, double lowest_speedup,
                     double highest_speedup) {
    plot_scale scale;
    scale.frame = frame;
    // log10 is undefined for 0 or less, so in that case the default decades stay.
    if (first_size > 0 && last_size > 0) {
        scale.decade_low = std::floor(std::log10(first_size));
        // Keeps the axis at least one decade wide so that x never divides by zero; with first and
        // last both 1000, the decades are 3 to 4.
        scale.decade_high = std::max(std::ceil(std::log10(last_size)), scale.decade_low + 1);
    }
    scale.speedup = rounded_axis(lowest_speedup, highest_speedup);
    return scale;
}

svg_tag centred_text(double x, double y, double font_size) {
    svg_tag tag("text");
    tag.set("x", x).set("y", y).set("text-anchor", "middle").set("font-size", font_size);
    return tag;
}

svg_tag line(double x1, double y1, double x2, double y2) {
    svg_tag tag("line");
    tag.at("x1", x1).at("y1", y1).at("x2", x2).at("y2", y2);
    return tag;
}

svg_tag dot(double x, double y, double radius) {
    svg_tag tag("circle");
    tag.at("cx", x).at("cy", y).set("r", radius);
    return tag;
}

std::string count_text(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + ' ' + (count == 1 ? one : many);
}

void open_chart(svg_writer& svg, const plot_frame& frame, const std::string& title) {
    svg.open(svg_tag("svg")
                 .set("xmlns", "http://www.w3.org/2000/svg")
                 .set("width", frame.width)
                 .set("height", frame.height)
                 .set("viewBox", "0 0 " + svg_number(frame.width) + ' ' + svg_number(frame.height))
                 .set("font-family", "sans-serif"));
    // Without this rectangle the canvas is transparent, and viewers may show a dark or checkered
    // background.
    svg.element(svg_tag("rect").set("width", "100%").set("height", "100%").set("fill", "white"));
    svg.element(centred_text(centre(frame), 30, 19).set("font-weight", "bold"), title);
}

void write_subtitle(svg_writer& svg, const plot_frame& frame, const std::string& text) {
    svg.element(centred_text(centre(frame), 52, 13).set("fill", "#555"), text);
}

void write_grid(svg_writer& svg, const plot_scale& scale) {
    const plot_frame& f = scale.frame;
    svg.open(svg_tag("g").set("stroke", minor_grid_colour).set("stroke-width", 1.0));
    // The minor lines stop before decade_high, because 2 to 9 times the last decade would fall
    // outside the frame.
    for (double decade = scale.decade_low; decade < scale.decade_high; ++decade) {
        for (int multiple = 2; multiple < 10; ++multiple) {
            const double x = scale.x(multiple * std::pow(10.0, decade));
            svg.element(line(x, f.top, x, f.bottom));
        }
    }
    svg.close("g");
    svg.open(svg_tag("g").set("stroke", major_grid_colour).set("stroke-width", 1.0));
    // The loop includes decade_high, so the right edge gets a major line too.
    for (double decade = scale.decade_low; decade <= scale.decade_high; ++decade) {
        const double x = scale.x(std::pow(10.0, decade));
        svg.element(line(x, f.top, x, f.bottom));
    }
    const axis_range& axis = scale.speedup;
    // The loop includes both ends, so there are lines at both low and high.
    for (int i = 0; i <= speedup_steps(axis); ++i) {
        const double y = scale.y(axis.low + i * axis.step);
        svg.element(line(f.left, y, f.right, y));
    }
    svg.close("g");
}

void write_axes(svg_writer& svg, const plot_scale& scale) {
    const plot_frame& f = scale.frame;
    svg.element(svg_tag("rect")
                    .set("x", f.left)
                    .set("y", f.top)
                    .set("width", f.right - f.left)
                    .set("height", f.bottom - f.top)
                    .set("fill", "none")
                    .set("stroke", "#555"));

    svg.open(svg_tag("g").set("font-size", 13.0).set("fill", text_colour));
    for (double decade = scale.decade_low; decade <= scale.decade_high; ++decade) {
        svg.element(svg_tag("text")
                        .at("x", scale.x(std::pow(10.0, decade)))
                        .set("y", f.bottom + 18)
                        .set("text-anchor", "middle"),
                    grouped(std::llround(std::pow(10.0, decade))));
    }
    const axis_range& axis = scale.speedup;
    // The number of decimals follows the step: 0.2 gives 1, while 1, 5 and 20 give 0.
    const int decimals = std::max(0, -static_cast<int>(std::floor(std::log10(axis.step))));
    for (int i = 0; i <= speedup_steps(axis); ++i) {
        const double value = axis.low + i * axis.step;
        svg.element(svg_tag("text")
                        .set("x", f.left - 8)
                        .at("y", scale.y(value) + 4)
                        .set("text-anchor", "end"),
                    svg_number(value, decimals));
    }
    svg.close("g");

    svg.element(centred_text(centre(f), f.bottom + 70, 15), "elements sorted (logarithmic scale)");
    // The title is rotated a quarter turn about a point 50 px left of the frame at mid-height, so
    // it reads upward along the axis.
    svg.element(svg_tag("text")
                    .set("transform", "translate(" + svg_number(f.left - 50) + ' ' +
                                          svg_number((f.top + f.bottom) / 2) + ") rotate(-90)")
                    .set("text-anchor", "middle")
                    .set("font-size", 15.0),
                "speedup (sequential time / parallel time)");
}

void write_ideal_line(svg_writer& svg, const plot_scale& scale, double ideal) {
    const double y = scale.y(ideal);
    svg.element(
        line(scale.frame.left, y, scale.frame.right, y).set("class", "ideal").set(ideal_style));
}

void write_ideal_sample(svg_writer& svg, double x, double y) {
    svg.element(line(x, y, x + legend_sample_width, y).set(ideal_style));
}

plot_legend::plot_legend(svg_writer& svg, double left, double top)
    : svg_(svg), left_(left), top_(top) {
    // The legend's entries inherit this group's font size and fill until the destructor closes it.
    svg_.open(svg_tag("g").set("class", "legend").set("font-size", 13.0).set("fill", text_colour));
}

plot_legend::~plot_legend() { svg_.close("g"); }

// Rows are 22 px apart, and the first row's middle lies 8 px below top; rows_ counts the rows
// already placed.
double plot_legend::next_row() { return top_ + 8 + 22 * static_cast<double>(rows_++); }

void plot_legend::write_text(const std::string& text, double middle) {
    // The text starts 8 px past the sample box, and its baseline sits 4 px below the row's middle
    // so the text centres on it.
    svg_.element(svg_tag("text").set("x", left_ + legend_sample_width + 8).at("y", middle + 4),
                 text);
}
