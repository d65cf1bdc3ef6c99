#include "logview/chart.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <utility>

#include "logview/plot.h"
#include "logview/statistics.h"
#include "logview/svg_writer.h"

namespace {

constexpr plot_frame frame{1000, 600, 80, 740, 70, 490};
constexpr double legend_left = frame.right + 24;

// Told apart by people with the common colour blindnesses (Okabe and Ito's
// palette, with grey and wine in place of its yellow, which is faint on white).
constexpr std::array<const char*, runs_drawn_one_by_one> run_colours{
    "#0072b2", "#d55e00", "#009e73", "#cc79a7", "#e69f00", "#56b4e9", "#555555", "#882255"};
constexpr const char* above_ideal_colour = "#c62828";
constexpr const char* range_colour = "#c6dbef";
constexpr const char* quartile_colour = "#6baed6";
constexpr const char* banded_median_colour = "#08306b";
constexpr const char* lined_median_colour = "#9e9e9e";

// Whole decades around the sizes, and a speedup range with room above the
// highest value.
plot_scale choose_scale(const std::vector<size_summary>& sizes, unsigned ideal_threads) {
    double low = 0;
    double high = std::max(1.0, static_cast<double>(ideal_threads));
    for (const size_summary& s : sizes) {
        if (!drawable(s.min_speedup)) continue;
        low = std::min(low, s.min_speedup);
        high = std::max(high, s.max_speedup);
    }
    return fit_scale(frame, sizes.empty() ? 0 : sizes.front().size,
                     sizes.empty() ? 0 : sizes.back().size, low, high);
}

// A line through points, broken where a point is missing: its pieces are
// drawn as a path, a piece of one point as a dot.
class broken_line {
public:
    void add(double x, double y) {
        if (!open_) pieces_.emplace_back();
        pieces_.back().emplace_back(x, y);
        open_ = true;
    }
    void gap() { open_ = false; }

    void write(svg_writer& svg, const svg_attributes& line_style, const svg_attributes& dot_style,
               double dot_radius) const {
        std::string d;
        for (const auto& piece : pieces_) {
            if (piece.size() < 2) continue;
            for (std::size_t i = 0; i < piece.size(); ++i) {
                d += (i == 0 ? (d.empty() ? "M" : " M") : " L") + svg_number(piece[i].first, 1) +
                     ',' + svg_number(piece[i].second, 1);
            }
        }
        if (!d.empty()) svg.element(svg_tag("path").set("d", d).set(line_style));
        if (dot_radius <= 0) return;
        for (const auto& piece : pieces_) {
            if (piece.size() != 1) continue;
            svg.element(dot(piece[0].first, piece[0].second, dot_radius).set(dot_style));
        }
    }

private:
    std::vector<std::vector<std::pair<double, double>>> pieces_;
    bool open_ = false;
};

// One band between a lower and an upper value at each size, broken where a
// size has no value; a piece of one size is a narrow bar.
void write_band(svg_writer& svg, const plot_scale& scale, const std::vector<size_summary>& sizes,
                double size_summary::*lower, double size_summary::*upper,
                const svg_attributes& style) {
    const auto point = [&scale](const size_summary& s, double value) {
        return svg_number(scale.x(s.size), 1) + ',' + svg_number(scale.y(value), 1);
    };
    std::size_t begin = 0;
    while (begin < sizes.size()) {
        if (std::isnan(sizes[begin].*lower)) {
            ++begin;
            continue;
        }
        std::size_t end = begin;
        while (end < sizes.size() && !std::isnan(sizes[end].*lower)) ++end;
        if (end - begin == 1) {
            const double x = scale.x(sizes[begin].size);
            const double top = scale.y(sizes[begin].*upper);
            svg.element(svg_tag("rect")
                            .at("x", x - 4)
                            .at("y", top)
                            .set("width", 8.0)
                            .at("height", std::max(scale.y(sizes[begin].*lower) - top, 1.0))
                            .set(style));
        } else {
            std::string points;
            for (std::size_t i = begin; i < end; ++i) {
                points += point(sizes[i], sizes[i].*upper) + ' ';
            }
            for (std::size_t i = end; i-- > begin;) {
                points += point(sizes[i], sizes[i].*lower) + (i == begin ? "" : " ");
            }
            svg.element(svg_tag("polygon").set("points", points).set(style));
        }
        begin = end;
    }
}

// The median is drawn under the runs' own lines, as a wide pale trace, or
// over the bands, as a dark line.
struct median_style {
    std::string colour;
    double width;
    double marker_radius;
    svg_attributes opacity;  // none, or the stroke's opacity
};

median_style median_style_for(bool one_by_one) {
    if (one_by_one) return {lined_median_colour, 8, 5, {{"stroke-opacity", "0.5"}}};
    return {banded_median_colour, 2.5, 3.5, {}};
}

svg_attributes ring_style() {
    return {{"fill", "none"}, {"stroke", above_ideal_colour}, {"stroke-width", "1.5"}};
}

void write_legend(svg_writer& svg, std::size_t run_count, bool one_by_one, unsigned ideal_threads,
                  std::size_t rings) {
    const median_style median = median_style_for(one_by_one);
    plot_legend key(svg, legend_left, frame.top);
    const auto sample_line = [&svg](const svg_attributes& style) {
        return [&svg, style](double x, double y) {
            svg.element(line(x, y, x + legend_sample_width, y).set(style));
        };
    };
    if (one_by_one) {
        for (std::size_t r = 0; r < run_count; ++r) {
            key.add("run " + std::to_string(r + 1),
                    sample_line({{"stroke", run_colours[r]}, {"stroke-width", "2"}}));
        }
    } else {
        const auto sample_box = [&svg](const char* colour) {
            return [&svg, colour](double x, double y) {
                svg.element(svg_tag("rect")
                                .set("x", x)
                                .set("y", y - 7)
                                .set("width", legend_sample_width)
                                .set("height", 14.0)
                                .set("fill", colour));
            };
        };
        key.add("min to max", sample_box(range_colour));
        key.add("middle half of the runs", sample_box(quartile_colour));
    }
    key.add("median of runs", [&](double x, double y) {
        svg.element(line(x, y, x + legend_sample_width, y)
                        .set("stroke", median.colour)
                        .set("stroke-width", svg_number(median.width, 1))
                        .set(median.opacity));
        svg.element(
            dot(x + legend_sample_width / 2, y, median.marker_radius).set("fill", median.colour));
    });
    if (ideal_threads > 0) {
        key.add("ideal: " + count_text(ideal_threads, "hardware thread", "hardware threads"),
                [&svg](double x, double y) { write_ideal_sample(svg, x, y); });
    }
    if (rings > 0) {
        key.add(one_by_one ? "above the ideal: noise" : "highest, above the ideal: noise",
                [&svg](double x, double y) {
                    svg.element(dot(x + legend_sample_width / 2, y, 7).set(ring_style()));
                });
    }
}

void write_median(svg_writer& svg, const plot_scale& scale, const std::vector<size_summary>& sizes,
                  bool one_by_one) {
    const median_style median = median_style_for(one_by_one);
    broken_line median_line;
    for (const size_summary& s : sizes) {
        if (drawable(s.median_speedup)) {
            median_line.add(scale.x(s.size), scale.y(s.median_speedup));
        } else {
            median_line.gap();
        }
    }
    svg_attributes style{{"class", "median"},
                         {"fill", "none"},
                         {"stroke", median.colour},
                         {"stroke-width", svg_number(median.width, 1)},
                         {"stroke-linejoin", "round"}};
    style.insert(style.end(), median.opacity.begin(), median.opacity.end());
    median_line.write(svg, style, {}, 0);
    for (const size_summary& s : sizes) {
        if (!drawable(s.median_speedup)) continue;
        svg.element(dot(scale.x(s.size), scale.y(s.median_speedup), median.marker_radius)
                        .set("class", "median-marker")
                        .set("fill", median.colour));
    }
}

void write_runs(svg_writer& svg, const plot_scale& scale, const log_samples& samples,
                const log_summary& summary) {
    svg.open(svg_tag("g"));
    const std::vector<std::vector<log_entry>> runs = entries_by_run(samples);
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const std::string colour = run_colours[r];
        broken_line line;
        std::size_t next_position = 0;
        for (const log_entry& entry : runs[r]) {
            const bool passed = entry.record.kind == record_kind::passed;
            if (entry.position != next_position || !passed) line.gap();
            next_position = entry.position + 1;
            if (passed) {
                line.add(scale.x(summary.sizes[entry.position].size),
                         scale.y(entry.record.speedup));
            }
        }
        line.write(svg,
                   {{"class", "run"},
                    {"fill", "none"},
                    {"stroke", colour},
                    {"stroke-width", "2"},
                    {"stroke-linejoin", "round"}},
                   {{"class", "run"}, {"fill", colour}}, 3);
    }
    svg.close("g");
}

// Rings around what lies above the ideal: every such value when the runs
// are drawn one by one, the highest of each size under the bands. Returns
// how many.
std::size_t write_rings(svg_writer& svg, const plot_scale& scale, const log_samples& samples,
                        const log_summary& summary, bool one_by_one, unsigned ideal_threads) {
    std::size_t rings = 0;
    if (ideal_threads == 0) return rings;
    svg_attributes style = ring_style();
    style.insert(style.begin(), {"class", "above-ideal"});
    for (std::size_t i = 0; i < samples.sizes.size(); ++i) {
        for (const log_entry& e : samples.sizes[i].passing) {
            const double s = e.record.speedup;
            if (s <= ideal_threads || (!one_by_one && s != summary.sizes[i].max_speedup)) {
                continue;
            }
            svg.element(dot(scale.x(summary.sizes[i].size), scale.y(s), 7).set(style));
            ++rings;
            if (!one_by_one) break;
        }
    }
    return rings;
}

// The number of runs behind each size, under its place on the size axis,
// when it differs between sizes.
void write_run_counts(svg_writer& svg, const plot_scale& scale, const log_samples& samples) {
    std::vector<std::size_t> counts;
    for (const size_samples& at : samples.sizes) {
        if (!at.passing.empty()) counts.push_back(at.passing.size());
    }
    if (std::adjacent_find(counts.begin(), counts.end(), std::not_equal_to<>()) == counts.end()) {
        return;
    }
    const double y = frame.bottom + 38;
    svg.open(svg_tag("g")
                 .set("class", "run-counts")
                 .set("font-size", 10.0)
                 .set("fill", "#555")
                 .set("text-anchor", "middle"));
    svg.element(svg_tag("text").set("x", frame.left - 24).set("y", y).set("text-anchor", "end"),
                "runs");
    for (const size_samples& at : samples.sizes) {
        if (at.passing.empty()) continue;
        svg.element(svg_tag("text").at("x", scale.x(at.size)).set("y", y),
                    std::to_string(at.passing.size()));
    }
    svg.close("g");
}

}  // namespace

void write_chart(std::ostream& out, const log_samples& samples, const log_summary& summary,
                 unsigned ideal_threads) {
    const plot_scale scale = choose_scale(summary.sizes, ideal_threads);
    const bool one_by_one = samples.run_count <= runs_drawn_one_by_one;

    svg_writer svg(out);
    open_chart(svg, frame, "Speedup of tbb::parallel_sort over std::sort");
    std::size_t failures = 0;
    for (const run_summary& r : summary.runs) failures += r.failures;
    write_subtitle(svg, frame,
                   count_text(samples.run_count, "run", "runs") + ", " +
                       count_text(failures, "failed trial", "failed trials") +
                       (one_by_one ? " (a failure leaves a gap in its run's line)"
                                   : "; bands: the spread of the runs at each size"));

    // Only noise gets above the ideal: the region is tinted so that it shows.
    const bool ideal_shown = ideal_threads > 0 && scale.y(ideal_threads) > frame.top;
    if (ideal_shown) {
        svg.element(svg_tag("rect")
                        .set("class", "above-ideal-region")
                        .set("x", frame.left)
                        .set("y", frame.top)
                        .set("width", frame.right - frame.left)
                        .at("height", scale.y(ideal_threads) - frame.top)
                        .set("fill", "#fdecea"));
    }
    write_grid(svg, scale);

    if (!one_by_one) {
        write_band(svg, scale, summary.sizes, &size_summary::min_speedup,
                   &size_summary::max_speedup, {{"class", "range"}, {"fill", range_colour}});
        write_band(svg, scale, summary.sizes, &size_summary::lower_quartile_speedup,
                   &size_summary::upper_quartile_speedup,
                   {{"class", "quartiles"}, {"fill", quartile_colour}});
    }
    if (ideal_threads > 0) write_ideal_line(svg, scale, ideal_threads);
    write_median(svg, scale, summary.sizes, one_by_one);
    if (one_by_one) write_runs(svg, scale, samples, summary);
    const std::size_t rings = write_rings(svg, scale, samples, summary, one_by_one, ideal_threads);

    write_axes(svg, scale);
    write_run_counts(svg, scale, samples);
    write_legend(svg, samples.run_count, one_by_one, ideal_threads, rings);
    svg.close("svg");
}
