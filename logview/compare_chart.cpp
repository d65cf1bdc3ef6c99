#include "logview/compare_chart.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <utility>

#include "logview/plot.h"
#include "logview/svg_writer.h"

namespace {

// Taller than the chart of one log: the legend sits above the plot, where a
// long file name has room.
constexpr plot_frame frame{1000, 640, 80, 960, 150, 560};
constexpr double legend_top = 44;

constexpr const char* baseline_colour = "#7a7a7a";
constexpr const char* log_colour = "#c0392b";

plot_scale choose_scale(const charted_log& baseline, const charted_log& log,
                        unsigned ideal_threads) {
    double low = 0;
    double high = std::max(1.0, static_cast<double>(ideal_threads));
    for (const charted_log* l : {&baseline, &log}) {
        for (const size_summary& at : l->summary.sizes) {
            for (const double v : {at.min_speedup, at.max_speedup}) {
                if (!drawable(v)) continue;
                low = std::min(low, v);
                high = std::max(high, v);
            }
        }
    }
    const std::vector<size_summary>& sizes = log.summary.sizes;
    return fit_scale(frame, sizes.empty() ? 0 : sizes.front().size,
                     sizes.empty() ? 0 : sizes.back().size, low, high);
}

// Runs of consecutive sizes that have a drawable median, lowest and highest.
std::vector<std::vector<const size_summary*>> pieces_of(const log_summary& summary) {
    std::vector<std::vector<const size_summary*>> pieces;
    bool open = false;
    for (const size_summary& at : summary.sizes) {
        if (!drawable(at.median_speedup) || !drawable(at.min_speedup) ||
            !drawable(at.max_speedup)) {
            open = false;
            continue;
        }
        if (!open) pieces.emplace_back();
        pieces.back().push_back(&at);
        open = true;
    }
    return pieces;
}

void write_log(svg_writer& svg, const charted_log& log, const char* colour, const char* css_class,
               const plot_scale& s) {
    const auto point = [&s](const size_summary* at, double value) {
        return svg_number(s.x(at->size), 1) + ',' + svg_number(s.y(value), 1);
    };
    const auto pieces = pieces_of(log.summary);
    svg.open(svg_tag("g").set("class", css_class));
    for (const auto& piece : pieces) {
        // The band: along the highest speedups, back along the lowest.
        std::string points;
        for (const size_summary* at : piece) points += point(at, at->max_speedup) + ' ';
        for (auto at = piece.rbegin(); at != piece.rend(); ++at) {
            points += point(*at, (*at)->min_speedup) + ' ';
        }
        points.pop_back();
        svg.element(svg_tag("polygon")
                        .set("class", "spread")
                        .set("points", points)
                        .set("fill", colour)
                        .set("fill-opacity", "0.18")
                        .set("stroke", colour)
                        .set("stroke-opacity", "0.35")
                        .set("stroke-width", piece.size() == 1 ? 6.0 : 1.0));
    }
    for (const auto& piece : pieces) {
        if (piece.size() == 1) {
            svg.element(svg_tag("circle")
                            .set("class", "median")
                            .at("cx", s.x(piece[0]->size))
                            .at("cy", s.y(piece[0]->median_speedup))
                            .set("r", 4.0)
                            .set("fill", colour));
            continue;
        }
        std::string d;
        for (const size_summary* at : piece) {
            d += (d.empty() ? "M" : " L") + point(at, at->median_speedup);
        }
        svg.element(svg_tag("path")
                        .set("class", "median")
                        .set("d", d)
                        .set("fill", "none")
                        .set("stroke", colour)
                        .set("stroke-width", 3.0)
                        .set("stroke-linejoin", "round"));
    }
    svg.close("g");
}

constexpr const char* higher_mark = "\xE2\x96\xB2";  // ▲
constexpr const char* lower_mark = "\xE2\x96\xBC";   // ▼

// A change the test found: an arrow along the top edge, in the log's colour.
void write_verdicts(svg_writer& svg, const plot_scale& s,
                    const std::vector<size_comparison>& comparisons) {
    svg.open(svg_tag("g")
                 .set("class", "verdicts")
                 .set("font-size", 14.0)
                 .set("fill", log_colour)
                 .set("text-anchor", "middle"));
    for (const size_comparison& c : comparisons) {
        if (c.outcome != verdict::higher && c.outcome != verdict::lower) continue;
        svg.element(svg_tag("text")
                        .set("class", verdict_name(c.outcome))
                        .at("x", s.x(c.size))
                        .set("y", frame.top - 6),
                    c.outcome == verdict::higher ? higher_mark : lower_mark);
    }
    svg.close("g");
}

void write_legend(svg_writer& svg, const charted_log& baseline, const charted_log& log,
                  unsigned ideal_threads, const std::string& ideal_label) {
    plot_legend key(svg, frame.left, legend_top);
    const struct {
        const charted_log* log;
        const char* colour;
        const char* role;
    } entries[] = {{&baseline, baseline_colour, "baseline"}, {&log, log_colour, "log"}};
    for (const auto& e : entries) {
        key.add(std::string(e.role) + ": " + e.log->name + " (" +
                    count_text(e.log->runs, "run", "runs") +
                    "; median, band from lowest to highest)",
                [&svg, &e](double x, double y) {
                    svg.element(svg_tag("rect")
                                    .set("x", x)
                                    .set("y", y - 7)
                                    .set("width", legend_sample_width)
                                    .set("height", 14.0)
                                    .set("fill", e.colour)
                                    .set("fill-opacity", "0.18"));
                    svg.element(line(x, y, x + legend_sample_width, y)
                                    .set("stroke", e.colour)
                                    .set("stroke-width", 3.0));
                });
    }
    key.add("speedup higher / lower (U test, p < " + svg_number(significance_level, 2) + ')',
            [&svg](double x, double y) {
                svg.element(svg_tag("text")
                                .at("x", x + legend_sample_width / 2)
                                .at("y", y + 5)
                                .set("font-size", 14.0)
                                .set("fill", log_colour)
                                .set("text-anchor", "middle"),
                            std::string(higher_mark) + lower_mark);
            });
    // The ideal's label goes with the legend: over the plot it would hide data.
    if (ideal_threads > 0) {
        key.add("ideal speedup " + ideal_label,
                [&svg](double x, double y) { write_ideal_sample(svg, x, y); });
    }
}

}  // namespace

void write_comparison_chart(std::ostream& out, const charted_log& baseline, const charted_log& log,
                            const std::vector<size_comparison>& comparisons, unsigned ideal_threads,
                            const std::string& ideal_label) {
    const plot_scale s = choose_scale(baseline, log, ideal_threads);
    svg_writer svg(out);
    open_chart(svg, frame, "Speedup of tbb::parallel_sort over std::sort: two logs compared");
    write_grid(svg, s);
    write_log(svg, baseline, baseline_colour, "baseline", s);
    write_log(svg, log, log_colour, "log", s);
    if (ideal_threads > 0) write_ideal_line(svg, s, ideal_threads);
    write_verdicts(svg, s, comparisons);
    write_axes(svg, s);
    write_legend(svg, baseline, log, ideal_threads, ideal_label);
    svg.close("svg");
}
