/*
 * Draws an SVG chart of how the relative speedup of a parallel sort grows with the number of CPUs,
 * in two panels stacked one above the other. write_scaling_chart uses chosen_sizes to pick at most
 * four sizes. The upper panel plots those sizes on a log2 CPU axis: the ideal line, an Amdahl
 * curve for each size, interval bars and markers, with a legend beside them. write_fraction_panel
 * then draws the fitted serial fraction at every size below that legend, and reuses the same
 * colours and markers for the chosen sizes. Both panels are first written into a string buffer,
 * because the canvas height passed to open_chart is known only once the lower panel has been
 * drawn.
 */
#include "libsortlog/chart/scaling_chart.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "libsortlog/chart/plot.h"
#include "libsortlog/chart/svg_writer.h"
#include "libsortlog/format/fixed_text.h"
#include "libsortlog/format/labels.h"

namespace {

// A few sizes, so that their lines and intervals stay apart.
constexpr std::size_t sizes_drawn = 4;

// Up to four sizes spread over the series, the largest always among them:
// more lines would hide each other.
std::vector<std::size_t> chosen_sizes(const scaling_result& result) {
    // Only sizes with a finite serial_fraction are candidates, so a size whose fit failed is never
    // drawn in the upper panel.
    std::vector<std::size_t> fitted;
    for (std::size_t i = 0; i < result.sizes.size(); ++i) {
        if (std::isfinite(result.sizes[i].serial_fraction)) fitted.push_back(i);
    }
    // With four or fewer fitted sizes every one of them is drawn, so the result may hold fewer
    // than four indices, or none.
    if (fitted.size() <= sizes_drawn) return fitted;
    std::vector<std::size_t> chosen;
    for (std::size_t k = 0; k < sizes_drawn; ++k) {
        // The integer division spreads the picks evenly and always ends at the last fitted index:
        // with 10 fitted sizes, k = 0..3 gives positions 9*k/3 = 0, 3, 6 and 9.
        chosen.push_back(fitted[(fitted.size() - 1) * k / (sizes_drawn - 1)]);
    }
    return chosen;
}

// The CPUs across, on a log2 axis from 1 to the most CPUs.
struct cpu_scale {
    plot_frame frame;
    double most = 2;
    value_axis speedup;

    // One CPU lands on the left margin and `most` on the right margin, evenly in log2. With `most`
    // 16, for example, 4 CPUs sit halfway across. Because `most` is held at 2 or more, the divisor
    // is never 0.
    double x(double cpus) const {
        const double from = frame.left + frame.margin;
        const double to = frame.right - frame.margin;
        return from + (to - from) * std::log2(cpus) / std::log2(most);
    }
    double y(double value) const { return speedup.y(value); }
};

// Samples the curve at 61 points that are evenly spaced in log2 from 1 CPU to `most`, and writes
// them as path data with one decimal; f is handed to the curve unchanged.
std::string polyline(const cpu_scale& scale, double (*curve)(double, double), double f) {
    std::string d;
    constexpr int steps = 60;
    for (int i = 0; i <= steps; ++i) {
        const double cpus = std::pow(scale.most, static_cast<double>(i) / steps);
        d += (i == 0 ? "M" : " L") + svg_number(scale.x(cpus), 1) + ',' +
             svg_number(scale.y(curve(cpus, f)), 1);
    }
    return d;
}

// Perfect scaling: the speedup equals the CPU count, and f is ignored.
double ideal_curve(double cpus, double) { return cpus; }
// Amdahl's law, 1 / (f + (1 − f) / p). For f = 0.1 and p = 8 this gives 1 / (0.1 + 0.1125) ≈ 4.71.
double amdahl_curve(double cpus, double f) { return 1.0 / (f + (1.0 - f) / cpus); }

// The second panel, under the first: f at every size with its interval.
constexpr double fraction_heading_room = 44;
constexpr double fraction_frame_height = 250;
// How far the axis titles reach under a frame (write_axes).
constexpr double axis_title_room = 92;
// An interval reaching far beyond [0, 1] would flatten every other size's:
// the axis stops at these, and what lies beyond is held at its edge.
constexpr double fraction_axis_floor = -0.5;
constexpr double fraction_axis_ceiling = 1.5;

const median_look fraction_look{"#444444", marker_shape::circle};
const svg_attributes fraction_band_style{{"fill", "#1f5fa8"}, {"fill-opacity", "0.2"}};

// Draws the panel with its frame's top at top; returns how far down it and
// its legend reach.
double write_fraction_panel(svg_writer& svg, const scaling_result& result,
                            const std::vector<std::size_t>& chosen, double top) {
    // The shared frame is moved down to `top`. The strip is 0 because this panel has no row for
    // values without a speedup.
    plot_frame frame = chart_frame;
    frame.top = top;
    frame.bottom = top + fraction_frame_height;
    frame.strip = 0;

    // Starting at 0 and 0.1 keeps 0 on the axis and gives the axis some height even when no
    // fraction is finite.
    double low = 0;
    double high = 0.1;
    std::vector<size_value> fractions;
    std::vector<size_range> intervals;
    for (const size_scaling& s : result.sizes) {
        fractions.push_back({static_cast<double>(s.size), s.serial_fraction});
        const double nan = std::numeric_limits<double>::quiet_NaN();
        intervals.push_back({static_cast<double>(s.size),
                             s.fraction_interval ? s.fraction_interval->low : nan,
                             s.fraction_interval ? s.fraction_interval->high : nan});
        // Each finite value is clamped into [−0.5, 1.5] before it widens the range, so an interval
        // high of 3 only raises `high` to 1.5.
        for (const double v : {s.serial_fraction, intervals.back().low, intervals.back().high}) {
            if (!std::isfinite(v)) continue;
            low = std::min(low, std::max(v, fraction_axis_floor));
            high = std::max(high, std::min(v, fraction_axis_ceiling));
        }
    }
    // Some room above, so that the highest value is not drawn on the frame.
    high += (high - low) * 0.08;
    // The first and last entries are taken as the smallest and largest sizes; with no sizes both
    // are 0.
    const int smallest = result.sizes.empty() ? 0 : result.sizes.front().size;
    const int largest = result.sizes.empty() ? 0 : result.sizes.back().size;
    // nice_axis is asked for about 4 steps here, against 5 in the upper chart's default, to suit
    // the shorter frame.
    const plot_scale scale = fit_scale(frame, smallest, largest, nice_axis(low, high, 4));

    svg.element(centred_text((frame.left + frame.right) / 2, top - 24, 16).set("font-weight", "bold"),
                "Amdahl's serial fraction f at each size");
    // An ideal of 0 threads is passed, and the panel draws its own perfect-scaling line at f = 0
    // right after.
    write_grid(svg, scale, 0);
    svg.element(line(frame.left, scale.y(0), frame.right, scale.y(0))
                    .set("class", "perfect-scaling")
                    .set(ideal_line_style()));
    svg_attributes band = fraction_band_style;
    // The class goes in front of the fill attributes; the copy leaves fraction_band_style
    // untouched for the legend sample.
    band.insert(band.begin(), {"class", "fraction-interval"});
    write_band(svg, scale, intervals, band);
    write_median(svg, scale, fractions, fraction_look);
    // The sizes of the panel above in their own marks, to read one against
    // the other.
    for (std::size_t k = 0; k < chosen.size(); ++k) {
        // series_look(k) matches the upper panel, so each size keeps its colour and marker in both
        // panels; a fraction outside the axis is held at its edge by value_axis.
        const size_scaling& s = result.sizes[chosen[k]];
        svg.element(path(marker_path(series_look(k).marker, scale.x(s.size),
                                     scale.y(s.serial_fraction), 5.5))
                        .set("fill", series_look(k).colour)
                        .set("stroke", "white")
                        .set("stroke-width", "1"));
    }
    // The decimals come from the tick step. A step of 0.2 gives floor(−0.70) = −1, so 1 decimal;
    // 0.05 gives 2; a step of 1 or more gives 0.
    const int decimals =
        std::max(0, -static_cast<int>(std::floor(std::log10(scale.speedup.range.step))));
    write_axes(svg, scale, [decimals](double value) { return svg_number(value, decimals); },
               "serial fraction f");

    plot_legend key(svg, frame);
    key.add("line: the fitted f at each size",
            [&svg](double x, double y) { write_median_sample(svg, x, y, fraction_look); });
    key.add("band: its " + percent_label(confidence_level) + " bootstrap interval",
            [&svg](double x, double y) {
                svg.element(legend_box(x, y, 12).set(fraction_band_style));
            });
    key.add("dashed: f = 0, perfect scaling",
            [&svg](double x, double y) { write_ideal_sample(svg, x, y); });
    // The empty lambdas make these entries text only, with no sample drawn.
    if (!chosen.empty()) key.add("marks in colour: the sizes drawn above", [](double, double) {});
    // The note is shown whenever the axis range reached either clamp bound.
    if (low <= fraction_axis_floor || high >= fraction_axis_ceiling) {
        key.add("values beyond the axis are held at its edge", [](double, double) {});
    }
    // Returns whichever reaches lower: the axis titles under the frame or the legend.
    return std::max(frame.bottom + axis_title_room, key.end() + 12);
}

}  // namespace

void write_scaling_chart(std::ostream& out, const scaling_result& result) {
    const plot_frame frame = chart_frame;
    cpu_scale scale;
    scale.frame = frame;
    // `most` is the last CPU entry, with a floor of 2; an empty list gives 2.
    scale.most = result.cpus.empty() ? 2.0 : std::max(2.0, static_cast<double>(result.cpus.back()));
    const std::vector<std::size_t> chosen = chosen_sizes(result);
    // Starting `top` at `most` keeps the ideal line in view up to its right end. Interval highs
    // are capped at twice `most`, while medians are not capped: with `most` 8, an interval high of
    // 30 only contributes 16.
    double top = scale.most;
    for (const std::size_t i : chosen) {
        for (const count_scaling& c : result.sizes[i].counts) {
            if (std::isfinite(c.relative)) top = std::max(top, c.relative);
            if (c.relative_interval && std::isfinite(c.relative_interval->high)) {
                top = std::max(top, std::min(c.relative_interval->high, 2 * scale.most));
            }
        }
    }
    scale.speedup = {speedup_axis(top), frame.top, frame.bottom};

    // The body is buffered because open_chart needs the final canvas height, and that height is
    // known only after the fraction panel has been drawn.
    std::ostringstream body;
    svg_writer svg(body);
    const svg_attributes grid_style = {{"stroke", "#dddddd"}, {"stroke-width", "1"}};
    const svg_attributes label_colour = {{"fill", "#333333"}};
    // The grid is drawn by hand here rather than with write_grid, because the x axis counts CPUs
    // in log2 and not sizes in decades.
    svg.open(svg_tag("g").set("class", "speedup-panel"));
    for (const double tick : scale.speedup.ticks()) {
        svg.element(line(frame.left, scale.y(tick), frame.right, scale.y(tick)).set(grid_style));
        svg.element(svg_tag("text")
                        .at("x", frame.left - 8)
                        .at("y", scale.y(tick) + 4)
                        .set("text-anchor", "end")
                        .set("font-size", "12")
                        .set(label_colour),
                    speedup_text(tick));
    }
    // A grid line and a label are drawn at each measured CPU count only.
    for (const unsigned cpus : result.cpus) {
        svg.element(line(scale.x(cpus), frame.top, scale.x(cpus), frame.bottom).set(grid_style));
        svg.element(centred_text(scale.x(cpus), frame.bottom + 18, 12).set(label_colour),
                    std::to_string(cpus));
    }
    svg.element(centred_text((frame.left + frame.right) / 2, frame.bottom + 42, 13)
                    .set("fill", "#333333"),
                "CPUs (log2 scale)");
    write_vertical_title(svg, frame, (frame.top + frame.bottom) / 2,
                         "relative speedup T1/Tp of tbb::parallel_sort");

    // The ideal line is passed f = 0, which ideal_curve ignores.
    svg.element(path(polyline(scale, ideal_curve, 0)).set("fill", "none").set(ideal_line_style()));
    for (std::size_t k = 0; k < chosen.size(); ++k) {
        const size_scaling& s = result.sizes[chosen[k]];
        const median_look& look = series_look(k);
        svg.element(path(polyline(scale, amdahl_curve, s.serial_fraction))
                        .set("fill", "none")
                        .set("stroke", look.colour)
                        .set("stroke-width", "1.5")
                        .set("stroke-opacity", "0.7"));
        // The sizes' bars a few pixels apart at each count, so that one
        // does not hide another.
        const double dodge =
            (static_cast<double>(k) - static_cast<double>(chosen.size() - 1) / 2) * 7;
        for (const count_scaling& c : s.counts) {
            // A count whose relative speedup is not finite gets neither a marker nor a bar.
            if (!std::isfinite(c.relative)) continue;
            // Sizes are spread 7 px apart around the true x: with four sizes, k = 0..3 gives
            // −10.5, −3.5, 3.5 and 10.5. At one CPU every size stays on the x(1) position.
            const double x = scale.x(c.cpus) + (c.cpus > 1 ? dodge : 0);
            // The bar is drawn only when an interval exists; its ends are held inside the frame by
            // value_axis.
            if (c.relative_interval) {
                svg.element(line(x, scale.y(c.relative_interval->low), x,
                                 scale.y(c.relative_interval->high))
                                .set("stroke", look.colour)
                                .set("stroke-width", "2"));
            }
            svg.element(path(marker_path(look.marker, x, scale.y(c.relative), 4.5))
                            .set("fill", look.colour)
                            .set("stroke", "white")
                            .set("stroke-width", "1"));
        }
    }
    // The frame is written after the data, so the data never covers it.
    write_frame(svg, frame);

    double legend_end = 0;
    {
        // The inner scope ends the legend's life, and its end() is read first, before the panel's
        // group is closed.
        plot_legend key(svg, frame);
        for (std::size_t k = 0; k < chosen.size(); ++k) {
            const size_scaling& s = result.sizes[chosen[k]];
            const median_look& look = series_look(k);
            // For example "f 0.042 [0.031, 0.055]", with three decimals, and the interval shown
            // only when one was fitted.
            std::string fit = "f " + fixed_text(s.serial_fraction, 3);
            if (s.fraction_interval) {
                fit += " [" + fixed_text(s.fraction_interval->low, 3) + ", " +
                       fixed_text(s.fraction_interval->high, 3) + "]";
            }
            key.add(std::vector<std::string>{"size " + std::to_string(s.size), fit},
                    [&svg, &look](double x, double y) { write_median_sample(svg, x, y, look); });
        }
        key.add(std::vector<std::string>{"marker: median T1/Tp",
                                         "bar: its " + percent_label(confidence_level) +
                                             " bootstrap interval",
                                         "line: Amdahl's law with the fitted f"},
                [](double, double) {});
        key.add("dashed: perfect scaling, y = p",
                [&svg](double x, double y) { write_ideal_sample(svg, x, y); });
        legend_end = key.end();
    }
    svg.close("g");
    // The lower panel starts below the taller of the upper frame and its legend, plus room for its
    // heading, which is drawn 24 px above its top.
    const double fraction_top = canvas_height(frame, legend_end) + fraction_heading_room;
    svg.open(svg_tag("g").set("class", "fraction-panel"));
    const double end = write_fraction_panel(svg, result, chosen, fraction_top);
    svg.close("g");

    plot_frame canvas = frame;
    // The canvas height is rounded up so the lower panel's bottom is not cut off.
    canvas.height = std::ceil(end);
    svg_writer page(out);
    open_chart(page, canvas, "How tbb::parallel_sort scales with the CPUs",
               "bootstrap of " + std::to_string(result.resamples) + " resamples, seed " +
                   std::to_string(result.seed));
    // The buffered panels go between the opened <svg> with its title and the closing tag.
    out << body.str();
    page.close("svg");
}
