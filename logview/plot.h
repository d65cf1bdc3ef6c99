#pragma once

#include <cmath>
#include <cstddef>
#include <string>

#include "logview/svg_writer.h"

// What both charts share: the canvas, the scales, the grid, the axes with
// their ticks and titles, the ideal line and the legend. Each chart draws its
// own layers on top.

// The canvas and, inside it, the plotting area, in pixels.
struct plot_frame {
    double width = 0;
    double height = 0;
    double left = 0;
    double right = 0;
    double top = 0;
    double bottom = 0;
};

// A value axis from low to high in whole steps.
struct axis_range {
    double low = 0;
    double high = 1;
    double step = 1;
};

// Covers lowest to highest with room above the highest, in about six steps
// of 1, 2 or 5 times a power of ten, so that the labels read well.
axis_range rounded_axis(double lowest, double highest);

// Sizes on a logarithmic axis across, speedups on a linear one upwards.
struct plot_scale {
    plot_frame frame;
    double decade_low = 4;  // log10 of the left edge
    double decade_high = 7;
    axis_range speedup;

    double x(double size) const;
    double y(double speedup_value) const;
};

// Whole decades around the sizes from first_size to last_size (sizes of 0 or
// less leave the default decades), and a rounded axis over the speedups.
plot_scale fit_scale(const plot_frame& frame, int first_size, int last_size, double lowest_speedup,
                     double highest_speedup);

// A statistic of a size without samples is NaN.
inline bool drawable(double value) { return !std::isnan(value); }

// A line from (x1, y1) to (x2, y2), and a circle around (x, y): add their style.
svg_tag line(double x1, double y1, double x2, double y2);
svg_tag dot(double x, double y, double radius);
// A text centred on x, its baseline at y.
svg_tag centred_text(double x, double y, double font_size);

// "1 run", "3 runs".
std::string count_text(std::size_t count, const char* one, const char* many);

// The <svg> element with a white background and the title, centred over the
// plotting area; close it with svg.close("svg").
void open_chart(svg_writer& svg, const plot_frame& frame, const std::string& title);

// A line under the title.
void write_subtitle(svg_writer& svg, const plot_frame& frame, const std::string& text);

// Light lines at 2 to 9 times each power of ten, darker ones at the decades
// and at each step of the speedup axis.
void write_grid(svg_writer& svg, const plot_scale& scale);

// The frame around the plotting area, the labels of both axes and their
// titles, all outside the area. Written after the data, which so never
// covers the frame.
void write_axes(svg_writer& svg, const plot_scale& scale);

// The dashed line at the ideal speedup, and its sample for a legend.
void write_ideal_line(svg_writer& svg, const plot_scale& scale, double ideal);
void write_ideal_sample(svg_writer& svg, double x, double y);

// A legend: one entry a row, each a sample that the caller draws, in a box
// of legend_sample_width at (x, middle of the row), and a text.
constexpr double legend_sample_width = 28;

class plot_legend {
public:
    plot_legend(svg_writer& svg, double left, double top);
    ~plot_legend();
    plot_legend(const plot_legend&) = delete;
    plot_legend& operator=(const plot_legend&) = delete;

    template <typename draw_sample>
    void add(const std::string& text, draw_sample sample) {
        const double middle = next_row();
        sample(left_, middle);
        write_text(text, middle);
    }

private:
    double next_row();
    void write_text(const std::string& text, double middle);

    svg_writer& svg_;
    double left_;
    double top_;
    int rows_ = 0;
};
