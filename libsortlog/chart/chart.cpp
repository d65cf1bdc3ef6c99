#include "libsortlog/chart/chart.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "libsortlog/chart/plot.h"
#include "libsortlog/chart/svg_writer.h"
#include "libsortlog/model/summary.h"
#include "libsortlog/model/suspects.h"
#include "libsortlog/stats/descriptive.h"

namespace {

constexpr const plot_frame& frame = chart_frame;

// How a run is drawn. The colours are Okabe and Ito's palette, told apart by
// people with the common colour blindnesses (with grey and wine in place of
// its yellow, which is faint on white). Still, at line width the closest
// pairs look alike (1 and 6, 2 and 5, under 30 apart in CIEDE2000), so each
// run also has a marker of its own, and the last three are dashed: the runs
// can be told apart in a grey picture too.
struct run_look {
    const char* colour;
    marker_shape shape;
    bool hollow;
    const char* dashes;  // nullptr: solid
};
constexpr std::array<run_look, runs_drawn_one_by_one> run_looks{{
    {"#0072b2", marker_shape::circle, false, nullptr},
    {"#d55e00", marker_shape::square, false, nullptr},
    {"#009e73", marker_shape::triangle, false, nullptr},
    {"#cc79a7", marker_shape::diamond, false, nullptr},
    {"#e69f00", marker_shape::inverted_triangle, false, nullptr},
    {"#56b4e9", marker_shape::triangle, true, "6 3"},
    {"#555555", marker_shape::square, true, "6 3"},
    {"#882255", marker_shape::circle, true, "6 3"},
}};
constexpr double run_marker_radius = 3.2;

constexpr const char* range_colour = "#c6dbef";
constexpr const char* quartile_colour = "#6baed6";
constexpr const char* band_edge_colour = "#2171b5";
const median_look median_of_runs{"#111111", marker_shape::circle};
// The median's interval: a light shade of the median's colour with its
// edges drawn, which shows what lies under it.
const svg_attributes median_interval_style{{"fill", "#111111"},   {"fill-opacity", "0.12"},
                                           {"stroke", "#111111"}, {"stroke-opacity", "0.5"},
                                           {"stroke-width", "1"}, {"stroke-linejoin", "round"}};

svg_attributes run_line_style(const run_look& look) {
    svg_attributes style{{"fill", "none"},
                         {"stroke", look.colour},
                         {"stroke-width", "1.5"},
                         {"stroke-opacity", "0.8"},
                         {"stroke-linejoin", "round"}};
    if (look.dashes != nullptr) style.emplace_back("stroke-dasharray", look.dashes);
    return style;
}

svg_attributes run_marker_style(const run_look& look) {
    if (look.hollow) return {{"fill", "white"}, {"stroke", look.colour}, {"stroke-width", "1.5"}};
    return {{"fill", look.colour}};
}

// A cross, from the point (as the markers are).
std::string cross_path(double x, double y) {
    return 'M' + svg_number(x, 1) + ',' + svg_number(y, 1) + " m-3.5,-3.5 l7,7 m-7,0 l7,-7";
}

svg_attributes failure_style(const char* colour) {
    return {{"fill", "none"}, {"stroke", colour}, {"stroke-width", "2.2"}};
}

// The speedups of each run at each size of the series: NaN where it has no
// passing entry.
std::vector<std::vector<double>> speedups_by_run(const log_samples& samples) {
    std::vector<std::vector<double>> runs(samples.run_count,
                                          std::vector<double>(samples.sizes.size(), std::nan("")));
    for (std::size_t i = 0; i < samples.sizes.size(); ++i) {
        for (const log_entry& e : samples.sizes[i].passing) runs[e.run][i] = e.speedup;
    }
    return runs;
}

void write_runs(svg_writer& svg, const plot_scale& scale, const log_samples& samples) {
    const std::vector<std::vector<double>> runs = speedups_by_run(samples);
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const run_look& look = run_looks[r];
        std::vector<size_value> values;
        std::string markers;
        for (std::size_t i = 0; i < runs[r].size(); ++i) {
            const double size = samples.sizes[i].size;
            values.push_back({size, runs[r][i]});
            // A value beyond the axis has its own mark on the top edge.
            if (!drawable(runs[r][i]) || scale.beyond(runs[r][i])) continue;
            markers +=
                (markers.empty() ? "" : " ") +
                marker_path(look.shape, scale.x(size), scale.y(runs[r][i]), run_marker_radius);
        }
        svg_attributes line_style = run_line_style(look);
        line_style.insert(line_style.begin(), {"class", "run"});
        write_line(svg, scale, values, line_style);
        if (markers.empty()) continue;
        svg.element(svg_tag("path")
                        .set("class", "run-marker")
                        .set("d", markers)
                        .set(run_marker_style(look)));
    }
}

// Each failed trial, a cross in its run's colour in the strip at its size;
// a second failure at the same size goes above the first (two fit the strip).
void write_failures(svg_writer& svg, const plot_scale& scale, const log_samples& samples) {
    for (const size_samples& at : samples.sizes) {
        double y = scale.frame.bottom - 7;
        for (const log_entry& e : at.failures) {
            svg.element(svg_tag("path")
                            .set("class", "failure")
                            .set("d", cross_path(scale.x(at.size), y))
                            .set(failure_style(run_looks[e.run].colour)));
            y -= 9;
        }
    }
}

// Each size's interval of the median; NaN where it has none.
std::vector<size_range> median_intervals(const std::vector<size_summary>& sizes) {
    std::vector<size_range> ranges;
    ranges.reserve(sizes.size());
    for (const size_summary& s : sizes) {
        const double none = std::nan("");
        const std::optional<interval>& i = s.median_interval;
        ranges.push_back({static_cast<double>(s.size), i ? i->low : none, i ? i->high : none});
    }
    return ranges;
}

// Rings around the suspect entries inside the axis; one beyond it is ringed
// on the top edge (write_beyond_axis). An entry above the ideal is suspect,
// so this ring is its only mark. Under the bands, rings
// that would cover one another at a size are drawn once, so that thousands
// of suspects make a few rings, not a blot. Returns how many rings.
std::size_t write_suspects(svg_writer& svg, const plot_scale& scale, const log_samples& samples,
                           bool one_by_one) {
    std::size_t rings = 0;
    svg_attributes style = suspect_ring_style();
    style.insert(style.begin(), {"class", "suspect"});
    for (const size_samples& at : samples.sizes) {
        std::vector<double> drawn_at;  // the rings' y at this size
        for (const log_entry& e : at.passing) {
            const double s = e.speedup;
            if (!is_suspect(e.suspect) || scale.beyond(s)) continue;
            const double y = scale.y(s);
            const auto covers = [y](double other) { return std::abs(other - y) < 3; };
            if (!one_by_one && std::any_of(drawn_at.begin(), drawn_at.end(), covers)) continue;
            drawn_at.push_back(y);
            svg.element(dot(scale.x(at.size), y, suspect_ring_radius).set(style));
            ++rings;
        }
    }
    return rings;
}

// The values beyond the axis: each run's own when drawn one by one, the
// highest under the bands; a suspect one ringed. Returns at how many sizes,
// and adds the rings to suspects.
std::size_t write_beyond_axis(svg_writer& svg, const plot_scale& scale, const log_samples& samples,
                              bool one_by_one, std::size_t& suspects) {
    std::size_t sizes = 0;
    for (const size_samples& at : samples.sizes) {
        std::vector<clipped_value> beyond;
        for (const log_entry& e : at.passing) {
            if (!scale.beyond(e.speedup)) continue;
            beyond.push_back({e.speedup,
                              one_by_one ? run_looks[e.run].colour : band_edge_colour,
                              is_suspect(e.suspect)});
        }
        if (beyond.empty()) continue;
        if (!one_by_one) {
            beyond = {*std::max_element(
                beyond.begin(), beyond.end(),
                [](const clipped_value& a, const clipped_value& b) { return a.value < b.value; })};
        }
        for (const clipped_value& v : beyond) suspects += v.suspect ? 1 : 0;
        write_clipped(svg, scale, at.size, beyond);
        ++sizes;
    }
    return sizes;
}

// Under the size axis, a row a count at each size, as the table counts it:
// the runs with an entry and the failed trials among them, where they are
// not the same at every size; and the suspect entries, where the chart does
// not ring each one (under the bands, or when they are left out). A size
// without entries has none.
void write_counts(svg_writer& svg, const plot_scale& scale, const log_summary& summary,
                  bool suspects_ringed) {
    bool runs_differ = false;
    bool failed = false;
    bool suspects = false;
    int runs = -1;
    for (const size_summary& s : summary.sizes) {
        if (s.runs == 0 && s.suspects == 0) continue;
        runs_differ = runs_differ || (runs >= 0 && s.runs != runs);
        runs = s.runs;
        failed = failed || s.failures > 0;
        suspects = suspects || s.suspects > 0;
    }
    const struct {
        bool shown;
        const char* css_class;
        const char* label;
        int size_summary::*count;
    } rows[] = {
        {runs_differ || failed, "run-counts", "runs", &size_summary::runs},
        {runs_differ || failed, "failure-counts", "failed", &size_summary::failures},
        {suspects && !suspects_ringed, "suspect-counts",
         summary.rules.exclude_suspect ? "left out" : "suspect", &size_summary::suspects},
    };
    double y = frame.bottom + 34;
    for (const auto& row : rows) {
        if (!row.shown) continue;
        svg.open(svg_tag("g")
                     .set("class", row.css_class)
                     .set("font-size", 10.0)
                     .set("fill", "#555")
                     .set("text-anchor", "middle"));
        svg.element(svg_tag("text").set("x", frame.left - 10).set("y", y).set("text-anchor", "end"),
                    row.label);
        for (const size_summary& s : summary.sizes) {
            if (s.runs == 0 && s.suspects == 0) continue;
            svg.element(svg_tag("text").at("x", scale.x(s.size)).set("y", y),
                        std::to_string(s.*(row.count)));
        }
        svg.close("g");
        y += 13;
    }
}

struct drawn {
    bool median_intervals = false;
    std::size_t suspects = 0;
    std::size_t beyond_axis = 0;
    std::size_t failures = 0;
    bool ideal_beyond = false;
};

void write_legend(svg_writer& svg, std::size_t run_count, bool one_by_one,
                  const ideal_speedup& ideal, const drawn& marks) {
    plot_legend key(svg, frame);
    if (one_by_one) {
        for (std::size_t r = 0; r < run_count; ++r) {
            const run_look& look = run_looks[r];
            key.add("run " + std::to_string(r + 1), [&svg, &look](double x, double y) {
                svg.element(line(x, y, x + legend_sample_width, y).set(run_line_style(look)));
                svg.element(svg_tag("path")
                                .set("d", marker_path(look.shape, x + legend_sample_width / 2, y,
                                                      run_marker_radius))
                                .set(run_marker_style(look)));
            });
        }
    } else {
        const auto sample_box = [&svg](const char* colour) {
            return [&svg, colour](double x, double y) {
                svg.element(legend_box(x, y, 14).set("fill", colour));
            };
        };
        key.add("min to max", sample_box(range_colour));
        key.add("middle half of the runs", sample_box(quartile_colour));
    }
    key.add("median of the runs",
            [&svg](double x, double y) { write_median_sample(svg, x, y, median_of_runs); });
    if (marks.median_intervals) {
        key.add(percent_label(confidence_level) + " interval of the median",
                [&svg](double x, double y) {
                    svg.element(legend_box(x, y, 12).set(median_interval_style));
                    write_median_sample(svg, x, y, median_of_runs);
                });
    }
    if (ideal.threads > 0) {
        key.add(ideal_legend_text(ideal, marks.ideal_beyond), [&svg, &marks](double x, double y) {
            if (!marks.ideal_beyond) write_ideal_sample(svg, x, y);
        });
    }
    if (marks.suspects > 0) {
        key.add(suspect_legend_text(),
                [&svg](double x, double y) { write_suspect_sample(svg, x, y); });
    }
    if (marks.beyond_axis > 0) {
        key.add(one_by_one ? "value beyond the axis (label: the highest)"
                           : "highest beyond the axis (label: its value)",
                [&svg](double x, double y) { write_clipped_sample(svg, x, y); });
    }
    if (marks.failures > 0) {
        key.add("failed trial: a sort's output out of order, so no speedup",
                [&svg](double x, double y) {
                    svg.element(svg_tag("path")
                                    .set("d", cross_path(x + legend_sample_width / 2, y))
                                    .set(failure_style("#555")));
                });
    }
}

// "busy.txt: 10 runs, 0 failed trials", and when suspect entries are left
// out, how many.
std::string subtitle(const std::string& log_name, std::size_t runs, std::size_t failures,
                     const log_summary& summary) {
    std::string counts = ": " + count_text(runs, "run", "runs") + ", " +
                         count_text(failures, "failed trial", "failed trials");
    if (summary.rules.exclude_suspect && !summary.suspects.empty()) {
        counts += ", " + count_text(summary.suspects.size(), "suspect entry", "suspect entries") +
                  " left out";
    }
    return shortened(log_name, subtitle_room(frame) - text_width(counts, subtitle_font_size),
                     subtitle_font_size) +
           counts;
}

}  // namespace

void write_chart(std::ostream& out, const log_samples& samples, const log_summary& summary,
                 const std::string& log_name, const ideal_speedup& ideal) {
    speedup_axis_fit fit(ideal.threads);
    for (const size_summary& s : summary.sizes) fit.add(s);
    const plot_scale scale = fit_scale(frame, summary.sizes, fit.axis());
    const bool one_by_one = samples.run_count <= runs_drawn_one_by_one;

    drawn marks;
    for (const run_summary& r : summary.runs) marks.failures += r.failures;

    svg_writer svg(out);
    open_chart(svg, frame, "Speedup of tbb::parallel_sort over std::sort",
               subtitle(log_name, runs_told_apart(samples), marks.failures, summary));
    write_grid(svg, scale, ideal.threads);
    if (!one_by_one) {
        write_band(
            svg, scale,
            size_ranges(summary.sizes, &size_summary::min_speedup, &size_summary::max_speedup),
            {{"class", "range"}, {"fill", range_colour}});
        write_band(svg, scale,
                   size_ranges(summary.sizes, &size_summary::lower_quartile_speedup,
                               &size_summary::upper_quartile_speedup),
                   {{"class", "quartiles"}, {"fill", quartile_colour}});
    }
    svg_attributes interval_style = median_interval_style;
    interval_style.insert(interval_style.begin(), {"class", "median-interval"});
    write_band(svg, scale, median_intervals(summary.sizes), interval_style);
    marks.median_intervals =
        std::any_of(summary.sizes.begin(), summary.sizes.end(),
                    [](const size_summary& s) { return s.median_interval.has_value(); });
    if (ideal.threads > 0) write_ideal_line(svg, scale, ideal.threads);
    if (one_by_one) {
        write_runs(svg, scale, samples);
        write_failures(svg, scale, samples);
    }
    write_median(svg, scale, size_values(summary.sizes, &size_summary::median_speedup),
                 median_of_runs);
    marks.suspects = write_suspects(svg, scale, samples, one_by_one);
    marks.beyond_axis = write_beyond_axis(svg, scale, samples, one_by_one, marks.suspects);
    marks.ideal_beyond = ideal.threads > 0 && scale.beyond(ideal.threads);

    write_axes(svg, scale);
    write_strip_label(svg, frame, scale.strip_middle(), "failed");
    write_counts(svg, scale, summary, one_by_one && !summary.rules.exclude_suspect);
    if (!one_by_one) marks.failures = 0;  // counted under the axis, not marked
    write_legend(svg, samples.run_count, one_by_one, ideal, marks);
    svg.close("svg");
}
