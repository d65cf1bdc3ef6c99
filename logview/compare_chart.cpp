#include "logview/compare_chart.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <ostream>
#include <utility>

#include "logview/plot.h"
#include "logview/svg_writer.h"

namespace {

constexpr const plot_frame& frame = chart_frame;

// Each log's colour and median marker, so that the two can be told apart in
// grey too.
struct log_look {
    const char* role;  // also the class of its group
    median_look median;
};
const log_look baseline_look{"baseline", {"#7a7a7a", marker_shape::circle}};
const log_look log_look_{"log", {"#c0392b", marker_shape::square}};

// Both logs with their looks, the baseline first.
std::array<std::pair<const charted_log*, const log_look*>, 2> both(const charted_log& baseline,
                                                                   const charted_log& log) {
    return {{{&baseline, &baseline_look}, {&log, &log_look_}}};
}

svg_attributes spread_style(const log_look& look) {
    return {{"fill", look.median.colour},
            {"fill-opacity", "0.18"},
            {"stroke", look.median.colour},
            {"stroke-opacity", "0.35"},
            {"stroke-width", "1"}};
}

void write_log(svg_writer& svg, const plot_scale& scale, const charted_log& log,
               const log_look& look) {
    svg.open(svg_tag("g").set("class", look.role));
    svg_attributes band = spread_style(look);
    band.insert(band.begin(), {"class", "spread"});
    write_band(
        svg, scale,
        size_ranges(log.summary.sizes, &size_summary::min_speedup, &size_summary::max_speedup),
        band);
    write_median(svg, scale, size_values(log.summary.sizes, &size_summary::median_speedup),
                 look.median);
    svg.close("g");
}

// The highest speedup of each log where it lies beyond the axis. Returns at
// how many sizes.
std::size_t write_beyond_axis(svg_writer& svg, const plot_scale& scale, const charted_log& baseline,
                              const charted_log& log) {
    std::size_t sizes = 0;
    for (std::size_t i = 0; i < log.summary.sizes.size(); ++i) {
        std::vector<clipped_value> beyond;
        for (const auto& [l, look] : both(baseline, log)) {
            if (i >= l->summary.sizes.size()) continue;
            const double highest = l->summary.sizes[i].max_speedup;
            if (drawable(highest) && scale.beyond(highest)) {
                beyond.push_back({highest, look->median.colour});
            }
        }
        if (beyond.empty()) continue;
        write_clipped(svg, scale, log.summary.sizes[i].size, beyond);
        ++sizes;
    }
    return sizes;
}

// How a verdict is marked above its size, and what the mark means; no mark
// where the speedup did not change.
struct verdict_marking {
    const char* mark = nullptr;
    const char* meaning = nullptr;
};

verdict_marking marking_of(verdict v) {
    switch (v) {
        case verdict::higher:
            return {"\xE2\x96\xB2", "speedup higher"};  // ▲
        case verdict::lower:
            return {"\xE2\x96\xBC", "speedup lower"};  // ▼
        case verdict::unchanged:
        case verdict::within_noise:
        case verdict::inconclusive:
        case verdict::too_few_runs:
            break;
    }
    return {};
}

constexpr verdict marked_verdicts[] = {verdict::higher, verdict::lower, verdict::unchanged,
                                       verdict::too_few_runs};

svg_tag mark_text(double x, double y) {
    return centred_text(x, y, 14).set("fill", log_look_.median.colour);
}

// The marks in the strip, inside the frame, each above its size.
void write_verdicts(svg_writer& svg, const plot_scale& scale,
                    const std::vector<size_comparison>& comparisons) {
    svg.open(svg_tag("g").set("class", "verdicts"));
    for (const size_comparison& c : comparisons) {
        const verdict_marking m = marking_of(c.outcome);
        if (m.mark == nullptr) continue;
        svg.element(mark_text(scale.x(c.size), scale.strip_middle() + 5)
                        .set("class", verdict_name(c.outcome)),
                    m.mark);
    }
    svg.close("g");
}

// The file's name on one line, shortened to fit after its role, and its runs
// on the next: a long name never pushes the count away.
std::vector<std::string> log_entry(const plot_legend& key, const charted_log& log,
                                   const log_look& look) {
    const std::string role = std::string(look.role) + ": ";
    return {role + shortened(log.name, key.text_room() - text_width(role, legend_font_size),
                             legend_font_size),
            count_text(log.runs, "run", "runs")};
}

void write_legend(svg_writer& svg, const charted_log& baseline, const charted_log& log,
                  const ideal_speedup& ideal, std::size_t beyond_axis) {
    plot_legend key(svg, frame);
    for (const auto& [l, look] : both(baseline, log)) {
        key.add(log_entry(key, *l, *look), [&svg, look = look](double x, double y) {
            svg.element(svg_tag("rect")
                            .set("x", x)
                            .set("y", y - 7)
                            .set("width", legend_sample_width)
                            .set("height", 14.0)
                            .set(spread_style(*look)));
            write_median_sample(svg, x, y, look->median);
        });
    }
    key.add(std::vector<std::string>{"line: median", "band: lowest to highest"},
            [](double, double) {});
    for (const verdict v : marked_verdicts) {
        const verdict_marking m = marking_of(v);
        if (m.mark == nullptr) continue;
        key.add(m.meaning, [&svg, &m](double x, double y) {
            svg.element(mark_text(x + legend_sample_width / 2, y + 5), m.mark);
        });
    }
    key.add("verdicts: U test, p < " + svg_number(significance_level, 2), [](double, double) {});
    if (ideal.threads > 0) {
        key.add(ideal_statement(ideal),
                [&svg](double x, double y) { write_ideal_sample(svg, x, y); });
    }
    if (beyond_axis > 0) {
        key.add("highest beyond the axis (label: its value)",
                [&svg](double x, double y) { write_clipped_sample(svg, x, y); });
    }
}

// "idle.txt (baseline) against busy.txt", each name shortened to half the room.
std::string subtitle(const std::string& baseline, const std::string& log) {
    const std::string middle = " (baseline) against ";
    const double room = (subtitle_room(frame) - text_width(middle, subtitle_font_size)) / 2;
    return shortened(baseline, room, subtitle_font_size) + middle +
           shortened(log, room, subtitle_font_size);
}

}  // namespace

void write_comparison_chart(std::ostream& out, const charted_log& baseline, const charted_log& log,
                            const std::vector<size_comparison>& comparisons,
                            const ideal_speedup& ideal) {
    speedup_axis_fit fit(ideal.threads);
    for (const charted_log* l : {&baseline, &log}) {
        for (const size_summary& s : l->summary.sizes) fit.add(s);
    }
    const plot_scale scale = fit_scale(frame, log.summary.sizes, fit.axis());

    svg_writer svg(out);
    open_chart(svg, frame, "Speedup of tbb::parallel_sort over std::sort: two logs compared",
               subtitle(baseline.name, log.name));
    write_grid(svg, scale, ideal.threads);
    write_log(svg, scale, baseline, baseline_look);
    write_log(svg, scale, log, log_look_);
    if (ideal.threads > 0) write_ideal_line(svg, scale, ideal.threads);
    const std::size_t beyond_axis = write_beyond_axis(svg, scale, baseline, log);
    write_verdicts(svg, scale, comparisons);
    write_axes(svg, scale);
    write_legend(svg, baseline, log, ideal, beyond_axis);
    svg.close("svg");
}
