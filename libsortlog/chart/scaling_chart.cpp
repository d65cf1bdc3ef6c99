#include "libsortlog/chart/scaling_chart.h"

#include <algorithm>
#include <cmath>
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
    std::vector<std::size_t> fitted;
    for (std::size_t i = 0; i < result.sizes.size(); ++i) {
        if (std::isfinite(result.sizes[i].serial_fraction)) fitted.push_back(i);
    }
    if (fitted.size() <= sizes_drawn) return fitted;
    std::vector<std::size_t> chosen;
    for (std::size_t k = 0; k < sizes_drawn; ++k) {
        chosen.push_back(fitted[(fitted.size() - 1) * k / (sizes_drawn - 1)]);
    }
    return chosen;
}

// The CPUs across, on a log2 axis from 1 to the most CPUs.
struct cpu_scale {
    plot_frame frame;
    double most = 2;
    value_axis speedup;

    double x(double cpus) const {
        const double from = frame.left + frame.margin;
        const double to = frame.right - frame.margin;
        return from + (to - from) * std::log2(cpus) / std::log2(most);
    }
    double y(double value) const { return speedup.y(value); }
};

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

double ideal_curve(double cpus, double) { return cpus; }
double amdahl_curve(double cpus, double f) { return 1.0 / (f + (1.0 - f) / cpus); }

}  // namespace

void write_scaling_chart(std::ostream& out, const scaling_result& result) {
    const plot_frame frame = chart_frame;
    cpu_scale scale;
    scale.frame = frame;
    scale.most = result.cpus.empty() ? 2.0 : std::max(2.0, static_cast<double>(result.cpus.back()));
    const std::vector<std::size_t> chosen = chosen_sizes(result);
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

    std::ostringstream body;
    svg_writer svg(body);
    const svg_attributes grid_style = {{"stroke", "#dddddd"}, {"stroke-width", "1"}};
    const svg_attributes label_colour = {{"fill", "#333333"}};
    svg.open(svg_tag("g"));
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

    svg.element(path(polyline(scale, ideal_curve, 0))
                    .set("fill", "none")
                    .set("stroke", "#555555")
                    .set("stroke-width", "1.5")
                    .set("stroke-dasharray", "6,4"));
    for (std::size_t k = 0; k < chosen.size(); ++k) {
        const size_scaling& s = result.sizes[chosen[k]];
        const median_look& look = series_look(k);
        svg.element(path(polyline(scale, amdahl_curve, s.serial_fraction))
                        .set("fill", "none")
                        .set("stroke", look.colour)
                        .set("stroke-width", "1.5")
                        .set("stroke-opacity", "0.7"));
        for (const count_scaling& c : s.counts) {
            if (!std::isfinite(c.relative)) continue;
            if (c.relative_interval) {
                svg.element(line(scale.x(c.cpus), scale.y(c.relative_interval->low), scale.x(c.cpus),
                                 scale.y(c.relative_interval->high))
                                .set("stroke", look.colour)
                                .set("stroke-width", "2"));
            }
            svg.element(path(marker_path(look.marker, scale.x(c.cpus), scale.y(c.relative), 4.5))
                            .set("fill", look.colour)
                            .set("stroke", "white")
                            .set("stroke-width", "1"));
        }
    }
    write_frame(svg, frame);

    double legend_end = 0;
    {
        plot_legend key(svg, frame);
        for (std::size_t k = 0; k < chosen.size(); ++k) {
            const size_scaling& s = result.sizes[chosen[k]];
            const median_look& look = series_look(k);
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

    plot_frame canvas = frame;
    canvas.height = canvas_height(frame, legend_end);
    svg_writer page(out);
    open_chart(page, canvas, "How tbb::parallel_sort scales with the CPUs",
               "bootstrap of " + std::to_string(result.resamples) + " resamples, seed " +
                   std::to_string(result.seed));
    out << body.str();
    page.close("svg");
}
