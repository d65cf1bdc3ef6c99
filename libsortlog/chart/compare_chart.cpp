#include "libsortlog/chart/compare_chart.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <limits>
#include <tuple>
#include <ostream>
#include <sstream>
#include <utility>

#include "libsortlog/chart/plot.h"
#include "libsortlog/chart/svg_writer.h"
#include "libsortlog/format/fixed_text.h"
#include "libsortlog/model/summary.h"
#include "libsortlog/stats/descriptive.h"
#include "libsortlog/report/phrases.h"

namespace {

// The frame of the chart of one log, with a taller strip under speedup 0 for
// the change at each size, against the noise band, and its verdict.
constexpr plot_frame comparison_frame() {
    plot_frame f = chart_frame;
    f.strip = 124;
    return f;
}
constexpr plot_frame frame = comparison_frame();

constexpr const char* log_colour = "#c0392b";
constexpr const char* unchanged_colour = "#333";
constexpr const char* undecided_colour = "#777";

// Each log's colour and median marker, so that the two can be told apart in
// grey too.
struct log_look {
    const char* role;  // also the class of its group
    median_look median;
};
const log_look baseline_look{"baseline", {"#7a7a7a", marker_shape::circle}};
const log_look compared_log_look{"log", {log_colour, marker_shape::square}};

// Both logs with their looks, the baseline first.
std::array<std::pair<const charted_log*, const log_look*>, 2> both(const charted_log& baseline,
                                                                   const charted_log& log) {
    return {{{&baseline, &baseline_look}, {&log, &compared_log_look}}};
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

// Whether a suspect entry of the log at position i has this speedup.
bool suspect_at(const charted_log& log, std::size_t i, double speedup) {
    return std::any_of(log.summary.suspects.begin(), log.summary.suspects.end(),
                       [i, speedup](const log_entry& e) {
                           return e.position == i && e.speedup == speedup;
                       });
}

// Rings around each log's suspect entries inside the axis, when they are
// in the figures (not left out); those beyond it are ringed on the top edge
// (write_beyond_axis). Returns how many rings.
std::size_t write_suspects(svg_writer& svg, const plot_scale& scale, const charted_log& baseline,
                           const charted_log& log) {
    std::size_t rings = 0;
    svg_attributes style = suspect_ring_style();
    style.insert(style.begin(), {"class", "suspect"});
    for (const auto& [l, look] : both(baseline, log)) {
        if (l->summary.rules.exclude_suspect) continue;
        for (const log_entry& e : l->summary.suspects) {
            const double s = e.speedup;
            if (e.position >= l->summary.sizes.size() || scale.beyond(s)) continue;
            svg.element(dot(scale.x(l->summary.sizes[e.position].size), scale.y(s),
                            suspect_ring_radius)
                            .set(style));
            ++rings;
        }
    }
    return rings;
}

// The highest speedup of each log where it lies beyond the axis, ringed
// where it is a suspect entry's. Returns at how many sizes, and adds the
// rings to suspects.
std::size_t write_beyond_axis(svg_writer& svg, const plot_scale& scale, const charted_log& baseline,
                              const charted_log& log, std::size_t& suspects) {
    std::size_t sizes = 0;
    for (std::size_t i = 0; i < log.summary.sizes.size(); ++i) {
        std::vector<clipped_value> beyond;
        for (const auto& [l, look] : both(baseline, log)) {
            if (i >= l->summary.sizes.size()) continue;
            const double highest = l->summary.sizes[i].max_speedup;
            if (drawable(highest) && scale.beyond(highest)) {
                const bool suspect =
                    !l->summary.rules.exclude_suspect && suspect_at(*l, i, highest);
                suspects += suspect ? 1 : 0;
                beyond.push_back({highest, look->median.colour, suspect});
            }
        }
        if (beyond.empty()) continue;
        write_clipped(svg, scale, log.summary.sizes[i].size, beyond);
        ++sizes;
    }
    return sizes;
}

// How each verdict is marked: a sign in the strip's bottom row above its
// size, and its change interval filled where a verdict was reached (higher,
// lower, unchanged) and hollow where it was not. too_few_runs has no
// interval and no sign.
struct verdict_look {
    verdict outcome;
    const char* sign;  // nullptr: none
    const char* colour;
    bool reached;
    bool tested;          // a change was found
    const char* meaning;  // after its name, in the legend
};
constexpr verdict_look verdict_looks[] = {
    // Arrows, not the triangles that mark a value clipped at the top edge.
    {verdict::higher, "\xE2\x86\x91", log_colour, true, true,  // ↑
     "interval above the band"},
    {verdict::lower, "\xE2\x86\x93", log_colour, true, true,  // ↓
     "interval below the band"},
    {verdict::unchanged, "=", unchanged_colour, true, false, "interval inside the band"},
    {verdict::within_noise, "\xE2\x89\x88", undecided_colour, false, false,  // ≈
     "interval excludes 0, reaches into the band"},
    {verdict::inconclusive, "?", undecided_colour, false, false, "anything else"},
    {verdict::too_few_runs, nullptr, undecided_colour, false, false, "no interval, no mark"},
};

const verdict_look& look_of(verdict v) {
    for (const verdict_look& look : verdict_looks) {
        if (look.outcome == v) return look;
    }
    return verdict_looks[std::size(verdict_looks) - 1];
}

// A change with its interval, which the strip can draw: none of it NaN.
bool charted(const size_comparison& c) {
    return c.change_interval && !std::isnan(c.change) && !std::isnan(c.change_interval->low) &&
           !std::isnan(c.change_interval->high);
}

// The axis reaches every estimate, the noise band, and the ends of the
// intervals as far as the bulk of all ends (bulk_of the lower ends, and of
// the upper ones): one wide interval from a few scattered runs must not
// flatten the rest, as on the speedup axis. An interval beyond is cut at
// the edge. The axis lies in the strip, between speedup 0 and the row of
// signs.
value_axis fit_change_axis(const log_comparison& comparison) {
    constexpr std::size_t fewest_for_quartiles = 4;
    // A band of 0 and no estimate still make an axis around no change.
    double low = std::min(-comparison.noise, -0.01);
    double high = std::max(comparison.noise, 0.01);
    std::vector<double> lows;
    std::vector<double> highs;
    // Only finite values: a speedup of 0 in a hand-edited log makes an
    // infinite change, which is cut at the edge.
    const auto add = [](std::vector<double>& values, double value) {
        if (std::isfinite(value)) values.push_back(value);
    };
    for (const size_comparison& c : comparison.sizes) {
        if (!charted(c)) continue;
        // The estimate, or where it is infinite, the end of its interval
        // nearest to no change: every interval shows.
        const double shown = std::isfinite(c.change)                  ? c.change
                             : std::isfinite(c.change_interval->low)  ? c.change_interval->low
                             : std::isfinite(c.change_interval->high) ? c.change_interval->high
                                                                      : 0.0;
        low = std::min(low, shown);
        high = std::max(high, shown);
        add(lows, c.change_interval->low);
        add(highs, c.change_interval->high);
    }
    double lowest = -std::numeric_limits<double>::infinity();
    double highest = std::numeric_limits<double>::infinity();
    if (lows.size() >= fewest_for_quartiles) {
        lowest = bulk_of(quartiles_of(lows)).low;
        highest = bulk_of(quartiles_of(highs)).high;
    }
    for (const double end : lows) low = std::min(low, std::max(end, lowest));
    for (const double end : highs) high = std::max(high, std::min(end, highest));
    return {nice_axis(low, high), frame.bottom - frame.strip + 16, frame.bottom - 24};
}

constexpr double change_bar_width = 6;

svg_attributes change_bar_style(const verdict_look& look) {
    return {{"fill", look.reached ? look.colour : "white"},
            {"stroke", look.colour},
            {"stroke-width", "1.5"}};
}

svg_tag change_bar(double x, double top, double bottom, const verdict_look& look) {
    return svg_tag("rect")
        .set(change_bar_style(look))
        .at("x", x - change_bar_width / 2)
        .at("y", top)
        .set("width", change_bar_width)
        .at("height", std::max(bottom - top, 1.0));
}

svg_tag estimate_tick(double x, double y) {
    return line(x - 6, y, x + 6, y).set("stroke", "#111").set("stroke-width", 2.0);
}

svg_tag sign_text(double x, double y, const verdict_look& look) {
    return centred_text(x, y, 14).set("fill", look.colour);
}

// The change axis, its labels and title left of the frame, the noise band
// and no change; at each size the estimate of the change on its interval;
// and in the bottom row, each verdict's sign.
void write_changes(svg_writer& svg, const plot_scale& scale, const log_comparison& comparison) {
    const value_axis change = fit_change_axis(comparison);
    write_no_change(svg, frame, comparison.noise > 0, change.y(comparison.noise), change.y(0),
                    change.y(-comparison.noise));

    write_vertical_title(svg, frame, (change.top + change.bottom) / 2, "change");
    write_strip_label(svg, frame, frame.bottom - 10, "verdict");
    svg.open(svg_tag("g")
                 .set("class", "change-labels")
                 .set("font-size", 10.0)
                 .set("fill", "#333")
                 .set("text-anchor", "end"));
    const int decimals =
        std::max(0, -static_cast<int>(std::floor(std::log10(change.range.step * 100))));
    write_tick_labels(svg, change, frame.left - 8, 3.5, {}, [decimals](double value) {
        return (value > 0 ? "+" : value < 0 ? "-" : "") + svg_number(std::abs(value) * 100, decimals) +
               '%';
    });
    svg.close("g");

    svg.open(svg_tag("g").set("class", "changes"));
    for (const size_comparison& c : comparison.sizes) {
        if (!charted(c)) continue;
        const double x = scale.x(c.size);
        const verdict_look& look = look_of(c.outcome);
        svg.element(
            change_bar(x, change.y(c.change_interval->high), change.y(c.change_interval->low), look)
                .set("class", "change-interval"));
        // An end cut at the edge points on.
        for (const double end : {c.change_interval->low, c.change_interval->high}) {
            if (!change.beyond(end)) continue;
            const bool up = end > 0;
            const double edge = change.y(end);
            svg.element(path('M' + svg_number(x - 5, 1) + ',' + svg_number(edge, 1) + " h10 l-5," +
                             (up ? "-6" : "6") + 'z')
                            .set("class", "cut")
                            .set("fill", look.colour));
        }
        svg.element(estimate_tick(x, change.y(c.change)).set("class", "change"));
    }
    svg.close("g");

    svg.open(svg_tag("g").set("class", "verdicts"));
    for (const size_comparison& c : comparison.sizes) {
        const verdict_look& look = look_of(c.outcome);
        if (look.sign == nullptr) continue;
        svg.element(sign_text(scale.x(c.size), frame.bottom - 6, look)
                        .set("class", verdict_name(c.outcome) +
                                          std::string(c.noisy ? " noisy" : "")),
                    look.sign + std::string(c.noisy ? noisy_mark : ""));
    }
    svg.close("g");
}

// The file's name on one line, shortened to fit after its role, and its runs
// on the next: a long name never pushes the count away.
std::vector<std::string> legend_lines(const plot_legend& key, const charted_log& log,
                                      const log_look& look) {
    const std::string role = std::string(look.role) + ": ";
    return {role + shortened(log.name, key.text_room() - text_width(role, legend_font_size),
                             legend_font_size),
            count_text(log.runs, "run", "runs")};
}

std::string noise_text(double noise) { return "\u00B1" + fixed_text(noise * 100, 1) + '%'; }

// The headline as the legend gives it: its change, interval and verdict,
// then from how many runs and sizes, and whether suspect entries were left
// out.
std::vector<std::string> headline_entry(const log_comparison& comparison) {
    const size_comparison& all = comparison.headline;
    const std::size_t sizes = comparison.headline_sizes.size();
    return {"all sizes: " + change_text(all.change) + ' ' +
                change_interval_text(all.change_interval) + ' ' + verdict_name(all.outcome) +
                (all.noisy ? noisy_mark : ""),
            "  over " + std::to_string(all.baseline_runs) + " against " +
                std::to_string(all.runs) + " runs, " + count_text(sizes, "size", "sizes") +
                (comparison.suspects_left_out ? ", suspect entries left out"
                                              : ", suspect entries kept")};
}

// What the chart drew that the legend explains.
struct drawn {
    std::size_t beyond_axis = 0;
    std::size_t suspects = 0;
    // Each log's ideal where it lies above the axis and is not drawn.
    bool baseline_ideal_beyond = false;
    bool log_ideal_beyond = false;
};

// Returns how far down the legend reaches.
double write_legend(svg_writer& svg, const charted_log& baseline, const charted_log& log,
                    const log_comparison& comparison, const drawn& marks) {
    plot_legend key(svg, frame);
    for (const auto& [l, look] : both(baseline, log)) {
        key.add(legend_lines(key, *l, *look), [&svg, look = look](double x, double y) {
            svg.element(legend_box(x, y, 14).set(spread_style(*look)));
            write_median_sample(svg, x, y, look->median);
        });
    }
    if (comparison.baseline_from_windows != comparison.log_from_windows) {
        key.add(std::string(comparison.baseline_from_windows ? "baseline" : "log") +
                    " written on Windows (CR LF): its rand() gives 15 bits, so it sorted other "
                    "data",
                [](double, double) {});
    }
    key.add(std::vector<std::string>{"line: median", "band: lowest to highest"},
            [](double, double) {});
    // One entry where both logs have the same ideal from the same source.
    const std::string baseline_ideal = ideal_statement(comparison.baseline_ideal);
    const std::string log_ideal = ideal_statement(comparison.log_ideal);
    for (const auto& [role, ideal, statement] :
         {std::tuple{baseline_ideal == log_ideal ? "both logs: " : "baseline: ",
                     &comparison.baseline_ideal, &baseline_ideal},
          {"log: ", &comparison.log_ideal, &log_ideal}}) {
        if (ideal->threads == 0) continue;
        if (ideal == &comparison.log_ideal && baseline_ideal == log_ideal) continue;
        const bool beyond = ideal == &comparison.log_ideal ? marks.log_ideal_beyond
                                                           : marks.baseline_ideal_beyond;
        key.add(std::string(role) + *statement +
                    (beyond ? " (above the axis, not drawn)" : ""),
                [&svg, beyond](double x, double y) {
                    if (!beyond) write_ideal_sample(svg, x, y);
                });
    }
    if (marks.suspects > 0) {
        key.add(suspect_legend_text(),
                [&svg](double x, double y) { write_suspect_sample(svg, x, y); });
    }
    if (marks.beyond_axis > 0) {
        key.add("highest beyond the axis (label: its value)",
                [&svg](double x, double y) { write_clipped_sample(svg, x, y); });
    }
    const double middle = legend_sample_width / 2;
    key.add("under speedup 0: the change in speedup and its " +
                percent_label(comparison.size_confidence) + " interval (" +
                std::to_string(comparison.family) + " together at " +
                percent_label(confidence_level) + ", Bonferroni)",
            [&svg, middle](double x, double y) {
                svg.element(change_bar(x + middle, y - 8, y + 8, look_of(verdict::lower)));
                svg.element(estimate_tick(x + middle, y + 2));
            });
    if (comparison.noise > 0) {
        key.add("noise band " + noise_text(comparison.noise), [&svg](double x, double y) {
            svg.element(legend_box(x, y, 10).set(noise_band_style()));
        });
    }
    key.add("verdicts: the interval shown against the noise band", [](double, double) {});
    for (const verdict_look& look : verdict_looks) {
        const bool found =
            std::any_of(comparison.sizes.begin(), comparison.sizes.end(),
                        [&look](const size_comparison& c) { return c.outcome == look.outcome; });
        if (!found) continue;
        key.add(std::string(verdict_name(look.outcome)) + ": " + look.meaning,
                [&svg, &look](double x, double y) {
                    if (look.sign == nullptr) return;
                    svg.element(change_bar(x + 6, y - 7, y + 7, look));
                    svg.element(sign_text(x + 20, y + 5, look), look.sign);
                });
    }
    if (const std::string note = noisy_note(comparison); !note.empty()) {
        key.add(note, [](double, double) {});
    }
    const size_comparison& all = comparison.headline;
    if (all.baseline_failures > 0 || all.failures > 0) {
        key.add("failed trials: baseline " + std::to_string(all.baseline_failures) + ", log " +
                    std::to_string(all.failures),
                [](double, double) {});
    }
    key.add(headline_entry(comparison), [](double, double) {});
    return key.end();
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
                            const log_comparison& comparison) {
    // The higher ideal that fits its log is drawn in full, and the axis made
    // to reach it.
    unsigned ideal_threads = 0;
    for (const ideal_speedup* ideal : {&comparison.baseline_ideal, &comparison.log_ideal}) {
        if (ideal->fits) ideal_threads = std::max(ideal_threads, ideal->threads);
    }
    speedup_axis_fit fit(ideal_threads);
    for (const charted_log* l : {&baseline, &log}) {
        for (const size_summary& s : l->summary.sizes) fit.add(s);
    }
    const plot_scale scale = fit_scale(frame, log.summary.sizes, fit.axis());

    // What the legend explains is counted as it is drawn; drawn once aside
    // first, it tells how long the legend is, and the canvas grows under a
    // legend longer than the frame is high.
    drawn marks;
    std::ostringstream aside;
    svg_writer measure(aside);
    marks.suspects = write_suspects(measure, scale, baseline, log);
    marks.beyond_axis = write_beyond_axis(measure, scale, baseline, log, marks.suspects);
    marks.baseline_ideal_beyond =
        comparison.baseline_ideal.threads > 0 && scale.beyond(comparison.baseline_ideal.threads);
    marks.log_ideal_beyond =
        comparison.log_ideal.threads > 0 && scale.beyond(comparison.log_ideal.threads);
    plot_frame canvas = frame;
    canvas.height = canvas_height(frame, write_legend(measure, baseline, log, comparison, marks));

    svg_writer svg(out);
    open_chart(svg, canvas, "Speedup of tbb::parallel_sort over std::sort: two logs compared",
               subtitle(baseline.name, log.name));
    write_grid(svg, scale, ideal_threads);
    write_log(svg, scale, baseline, baseline_look);
    write_log(svg, scale, log, compared_log_look);
    for (const ideal_speedup* ideal : {&comparison.baseline_ideal, &comparison.log_ideal}) {
        if (ideal->threads > 0 && (ideal == &comparison.baseline_ideal ||
                                   ideal->threads != comparison.baseline_ideal.threads)) {
            write_ideal_line(svg, scale, ideal->threads);
        }
    }
    std::size_t suspects = write_suspects(svg, scale, baseline, log);
    write_beyond_axis(svg, scale, baseline, log, suspects);
    write_changes(svg, scale, comparison);
    write_axes(svg, scale);
    write_legend(svg, baseline, log, comparison, marks);
    svg.close("svg");
}
