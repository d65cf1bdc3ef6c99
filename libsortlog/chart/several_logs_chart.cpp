/*
 * Draws the two charts of several logs as SVG: every log's median speedup side by side, and every
 * log's change against a baseline. Both functions keep one order. They fit a scale to all logs,
 * then write the plot body into a string stream: grid, one group per log with its band under its
 * line, ideals or the no-change band, axes and legend. They then write the page opening with a
 * canvas tall enough for where the legend ended, copy the body in and close the svg. Logs take
 * their look from their position in the list, so a log's plot group and legend sample match.
 */
#include "libsortlog/chart/several_logs_chart.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <set>
#include <sstream>
#include <string>

#include "libsortlog/chart/plot.h"
#include "libsortlog/chart/svg_writer.h"
#include "libsortlog/format/fixed_text.h"
#include "libsortlog/format/labels.h"
#include "libsortlog/model/suspects.h"
#include "libsortlog/stats/descriptive.h"
#include "libsortlog/report/phrases.h"

namespace {

// The look is chosen by the log's index alone, so the same index gives the same colour and marker
// in the plot and in the legend.
const median_look& look_of(std::size_t log) { return series_look(log); }

// Band fill and edge are in the log's colour but faint, so the median line drawn over the band
// stays readable; plot bands and legend swatches share this style.
svg_attributes band_style(const median_look& look) {
    return {{"fill", look.colour},
            {"fill-opacity", "0.15"},
            {"stroke", look.colour},
            {"stroke-opacity", "0.35"},
            {"stroke-width", "1"}};
}

// A legend swatch is a 14-wide box in the band style with the median sample drawn over it, the
// same way a band lies under its line.
void write_legend_sample(svg_writer& svg, double x, double y, const median_look& look) {
    svg.element(legend_box(x, y, 14).set(band_style(look)));
    write_median_sample(svg, x, y, look);
}

std::string log_title(const plot_legend& key, std::size_t log, const std::string& name) {
    // Numbers run from 1, so log 0 named "a.txt" reads "1: a.txt". The name is shortened to the
    // room left after the prefix's width at legend font size.
    const std::string number = std::to_string(log + 1) + ": ";
    return number + shortened(name, key.text_room() - text_width(number, legend_font_size),
                              legend_font_size);
}

// "3 noisy sizes, 2 failed trials, 4 suspect (2.2 %)": what a log has of them.
std::string log_flags(const log_summary& summary) {
    // Noisy sizes are counted once each and failures are summed over all sizes. An empty result
    // means there is nothing to flag, and the callers then add no legend line.
    std::size_t noisy_sizes = 0;
    std::size_t failures = 0;
    for (const size_summary& s : summary.sizes) {
        noisy_sizes += noisy(s) ? 1U : 0U;
        failures += static_cast<std::size_t>(s.failures);
    }
    std::vector<std::string> flags;
    if (noisy_sizes > 0) flags.push_back(count_text(noisy_sizes, "noisy size", "noisy sizes"));
    if (failures > 0) flags.push_back(count_text(failures, "failed trial", "failed trials"));
    const suspect_share& share = summary.suspects_share;
    // The suspect flag adds ", left out" when the rules exclude suspects and the share in
    // parentheses only when it is worth a warning. For example, 3 suspects that are excluded and
    // under the warning share read "3 suspect, left out".
    if (share.suspects > 0) {
        flags.push_back(std::to_string(share.suspects) + " suspect" +
                        (summary.rules.exclude_suspect ? ", left out" : "") +
                        (worth_a_warning(share) ? " (" + over_warning_share() + ')' : std::string()));
    }
    std::string text;
    // The separator goes only between flags, so a single flag stands alone.
    for (const std::string& flag : flags) text += (text.empty() ? "" : ", ") + flag;
    return text;
}

std::vector<size_range> interval_ranges(const log_summary& summary) {
    std::vector<size_range> ranges;
    for (const size_summary& s : summary.sizes) {
        // A size without a median interval gets NaN at both ends rather than being skipped, so the
        // ranges stay one per size and in the sizes' order.
        const double none = std::nan("");
        ranges.push_back({static_cast<double>(s.size),
                          s.median_interval ? s.median_interval->low : none,
                          s.median_interval ? s.median_interval->high : none});
    }
    return ranges;
}

// "a.txt, b.txt and 1 more" within the subtitle's room.
std::string names_subtitle(const std::vector<std::string>& names, const std::string& before,
                           const plot_frame& frame) {
    // Names are added one at a time while they fit. For every name but the last, the width of "
    // and 9 more" is reserved so that a tail can still follow. When a name does not fit and it is
    // the first, it is shortened to the room left. Otherwise the text ends with how many are left,
    // counting that name. For example, four names where the third does not fit give "a.txt, b.txt
    // and 2 more".
    std::string text = before;
    const double room = subtitle_room(frame);
    for (std::size_t i = 0; i < names.size(); ++i) {
        // No separator before the first name, " and " before the last, ", " otherwise, giving "a,
        // b and c".
        const std::string joint = i == 0 ? "" : i + 1 == names.size() ? " and " : ", ";
        const std::string more = " and " + std::to_string(names.size() - i) + " more";
        const std::string next = text + joint + names[i];
        const std::string rest = i + 1 == names.size() ? "" : " and 9 more";
        if (text_width(next + rest, subtitle_font_size) > room) {
            return text + (i == 0 ? shortened(names[i], room - text_width(text, subtitle_font_size),
                                              subtitle_font_size)
                                  : more);
        }
        text = next;
    }
    return text;
}

}  // namespace

void write_side_by_side_chart(std::ostream& out, const std::vector<shown_log>& logs) {
    // The highest ideal that fits its log is drawn in full, and the axis
    // made to reach it.
    unsigned ideal_threads = 0;
    for (const shown_log& log : logs) {
        // An ideal that does not fit its log leaves ideal_threads alone, so the axis is not
        // stretched for it; ideal_threads stays 0 when none fits.
        if (log.ideal.fits) ideal_threads = std::max(ideal_threads, log.ideal.threads);
    }
    speedup_axis_fit fit(ideal_threads);
    for (const shown_log& log : logs) {
        // Every size of every log is offered to the fit, so one axis serves all the logs.
        for (const size_summary& s : log.summary.sizes) fit.add(s);
    }
    const plot_frame& frame = chart_frame;
    // The sizes come from the first log, so logs must not be empty. The clipping loop below also
    // reads every log at the first log's size positions, so each log needs at least as many sizes
    // as the first.
    const plot_scale scale = fit_scale(frame, logs.front().summary.sizes, fit.axis());
    std::vector<std::string> names;
    names.reserve(logs.size());
    for (const shown_log& log : logs) names.push_back(log.name);

    // The body first, then the canvas around it: high enough for the legend.
    std::ostringstream body;
    svg_writer svg(body);
    write_grid(svg, scale, ideal_threads);
    for (std::size_t i = 0; i < logs.size(); ++i) {
        const median_look& look = look_of(i);
        // Each log gets its own group, tagged with its name. The band is written before the median
        // so that the line lies over it.
        svg.open(svg_tag("g").set("class", "log").set("data-log", logs[i].name));
        svg_attributes band = band_style(look);
        // The class is put first among the attributes, ahead of the style.
        band.insert(band.begin(), {"class", "interval"});
        write_band(svg, scale, interval_ranges(logs[i].summary), band);
        write_median(svg, scale, size_values(logs[i].summary.sizes, &size_summary::median_speedup),
                     look);
        svg.close("g");
    }
    std::set<unsigned> drawn_ideals;
    bool ideal_beyond = false;
    for (const shown_log& log : logs) {
        // A thread count of 0 is an unknown ideal and is skipped. The set rejects a count already
        // drawn, so logs that share an ideal get one line.
        if (log.ideal.threads == 0 || !drawn_ideals.insert(log.ideal.threads).second) continue;
        write_ideal_line(svg, scale, log.ideal.threads);
        // This is remembered only to word the legend row when an ideal lies above the axis.
        ideal_beyond = ideal_beyond || scale.beyond(log.ideal.threads);
    }
    // Medians beyond the axis, on the top edge with their values.
    std::size_t clipped = 0;
    const std::size_t sizes = logs.front().summary.sizes.size();
    // For each size, the medians of all logs above the axis are gathered with their colours and
    // written as one mark at that size. clipped counts the sizes that got such a mark, only to
    // decide whether the legend needs its row.
    for (std::size_t s = 0; s < sizes; ++s) {
        std::vector<clipped_value> beyond;
        for (std::size_t i = 0; i < logs.size(); ++i) {
            const double median = logs[i].summary.sizes[s].median_speedup;
            if (drawable(median) && scale.beyond(median)) {
                beyond.push_back({median, look_of(i).colour, false});
            }
        }
        if (beyond.empty()) continue;
        write_clipped(svg, scale, logs.front().summary.sizes[s].size, beyond);
        ++clipped;
    }
    // The axes are written after the data, so in SVG's paint order they lie on top of the bands
    // and lines.
    write_axes(svg, scale);

    double legend_end = 0;
    {
        // key lives only inside this block; legend_end keeps where its last row ended so the
        // canvas height can be worked out afterwards.
        plot_legend key(svg, frame);
        for (std::size_t i = 0; i < logs.size(); ++i) {
            const shown_log& log = logs[i];
            std::vector<std::string> lines{
                log_title(key, i, log.name),
                count_text(log.summary.runs.size(), "run", "runs") + "; " +
                    ideal_legend_text(log.ideal,
                                      log.ideal.threads > 0 && scale.beyond(log.ideal.threads))};
            if (std::string flags = log_flags(log.summary); !flags.empty()) lines.push_back(flags);
            // The legend calls this at the row's position. The look is captured by reference to
            // what look_of returns for this log.
            key.add(lines, [&svg, &look = look_of(i)](double x, double y) {
                write_legend_sample(svg, x, y, look);
            });
        }
        // These rows explain the marks. An empty callback gives a row with no sample.
        key.add(
            std::vector<std::string>{"line: median",
                                     "band: its " + percent_label(confidence_level) + " interval"},
            [](double, double) {});
        if (!drawn_ideals.empty()) {
            key.add(ideal_beyond ? "dashed: an ideal (one above the axis is not drawn)"
                                 : "dashed: an ideal",
                    [&svg](double x, double y) { write_ideal_sample(svg, x, y); });
        }
        if (clipped > 0) {
            key.add("median beyond the axis (label: its value)",
                    [&svg](double x, double y) { write_clipped_sample(svg, x, y); });
        }
        legend_end = key.end();
    }
    plot_frame canvas = frame;
    // The canvas keeps the frame's width and takes its height from where the legend ended.
    canvas.height = canvas_height(frame, legend_end);
    svg_writer page(out);
    open_chart(
        page, canvas,
        "Speedup of tbb::parallel_sort over std::sort: " + std::to_string(logs.size()) + " logs",
        names_subtitle(names, "", frame));
    // The body is copied in only after the page opening, which needed the canvas height.
    out << body.str();
    page.close("svg");
}

namespace {

// The axis reaches every estimate and the noise band, and the intervals'
// ends as far as the bulk of all ends: one wide interval from a few runs
// must not flatten the rest. An end beyond is cut at the edge.
axis_range change_range(const std::vector<log_comparison>& comparisons) {
    // The noise is read from the first comparison alone, so comparisons must not be empty.
    // Starting at ±max(noise, 1%) keeps the noise band in view and keeps a span even when every
    // change is 0. For example, noise 0.004 starts the range at -0.01..0.01.
    const double noise = comparisons.front().noise;
    double low = std::min(-noise, -0.01);
    double high = std::max(noise, 0.01);
    std::vector<double> lows;
    std::vector<double> highs;
    for (const log_comparison& comparison : comparisons) {
        for (const size_comparison& c : comparison.sizes) {
            // A finite estimate always widens the range; only the interval ends are limited.
            if (std::isfinite(c.change)) {
                low = std::min(low, c.change);
                high = std::max(high, c.change);
            }
            if (!c.change_interval) continue;
            if (std::isfinite(c.change_interval->low)) lows.push_back(c.change_interval->low);
            if (std::isfinite(c.change_interval->high)) highs.push_back(c.change_interval->high);
        }
    }
    double lowest = -HUGE_VAL;
    double highest = HUGE_VAL;
    // With at least four ends on each side, the limits become the edges of the bulk of the ends'
    // quartiles. With fewer ends, the limits stay infinite and every end counts in full.
    if (lows.size() >= 4 && highs.size() >= 4) {
        lowest = bulk_of(quartiles_of(lows)).low;
        highest = bulk_of(quartiles_of(highs)).high;
    }
    // Each end is clamped to its limit before it widens the range. An interval end far beyond the
    // bulk therefore stretches the axis only to the bulk's edge.
    for (const double end : lows) low = std::min(low, std::max(end, lowest));
    for (const double end : highs) high = std::max(high, std::min(end, highest));
    return nice_axis(low, high);
}

// The sign is written explicitly and zero gets none. For example, 0.05 with 0 decimals gives
// "+5%", and -0.025 with 1 decimal gives "-2.5%".
std::string percent_tick(double value, int decimals) {
    return (value > 0   ? "+"
            : value < 0 ? "-"
                        : "") +
           svg_number(std::abs(value) * 100, decimals) + '%';
}

}  // namespace

void write_comparisons_chart(std::ostream& out, const charted_log& baseline,
                             const std::vector<charted_log>& logs,
                             const std::vector<log_comparison>& comparisons) {
    // No strip: the changes take the whole frame.
    plot_frame frame = chart_frame;
    frame.strip = 0;
    // The axis is fitted over the baseline's sizes. comparisons[i] is read for logs[i], so the two
    // lists must line up and comparisons must not be empty.
    const plot_scale scale = fit_scale(frame, baseline.summary.sizes, change_range(comparisons));
    const log_comparison& first = comparisons.front();
    std::vector<std::string> names;
    names.reserve(logs.size());
    for (const charted_log& log : logs) names.push_back(log.name);

    // The body first, then the canvas around it: high enough for the legend.
    std::ostringstream body;
    svg_writer svg(body);
    write_grid(svg, scale, 0);
    // The noise band is drawn only when noise is above 0, between the y of +noise and -noise
    // around the y of no change; all three come from the first comparison.
    write_no_change(svg, frame, first.noise > 0, scale.y(first.noise), scale.y(0),
                    scale.y(-first.noise));
    std::size_t cut = 0;
    for (std::size_t i = 0; i < logs.size(); ++i) {
        const median_look& look = look_of(i);
        svg.open(svg_tag("g").set("class", "log").set("data-log", logs[i].name));
        std::vector<size_range> ranges;
        std::vector<size_value> changes;
        for (const size_comparison& c : comparisons[i].sizes) {
            const double none = std::nan("");
            // A size shows a band only when it has an interval and a finite estimate. The band's
            // ends are clamped to the axis range so that it stops at the edge; other sizes get
            // NaN.
            const bool shown = c.change_interval && std::isfinite(c.change);
            ranges.push_back(
                {static_cast<double>(c.size),
                 shown ? std::max(c.change_interval->low, scale.speedup.range.low) : none,
                 shown ? std::min(c.change_interval->high, scale.speedup.range.high) : none});
            changes.push_back(
                {static_cast<double>(c.size), std::isfinite(c.change) ? c.change : none});
            // cut counts the sizes whose interval reaches past the axis, only so the legend can
            // say that a band cut at the edge goes on.
            if (shown &&
                (scale.beyond(c.change_interval->low) || scale.beyond(c.change_interval->high))) {
                ++cut;
            }
        }
        svg_attributes band = band_style(look);
        band.insert(band.begin(), {"class", "interval"});
        write_band(svg, scale, ranges, band);
        write_median(svg, scale, changes, look);
        svg.close("g");
    }

    // The axes: sizes across, the change in percent upwards.
    const int decimals =
        std::max(0, -static_cast<int>(std::floor(std::log10(scale.speedup.range.step * 100))));
    write_axes(
        svg, scale, [decimals](double value) { return percent_tick(value, decimals); },
        "change in speedup against the baseline");

    double legend_end = 0;
    {
        plot_legend key(svg, frame);
        // Each log's noisy sizes, failed trials and suspect entries, as the
        // chart side by side says them.
        std::vector<std::string> baseline_lines{
            "baseline: " + shortened(baseline.name, key.text_room() - 70, legend_font_size),
            count_text(baseline.runs, "run", "runs")};
        if (std::string flags = log_flags(baseline.summary); !flags.empty()) {
            baseline_lines.push_back(flags);
        }
        // The baseline has no line of its own on the chart, so its row gets an empty sample.
        key.add(baseline_lines, [](double, double) {});
        for (std::size_t i = 0; i < logs.size(); ++i) {
            // The headline is the log's change over all sizes; its estimate, verdict and noisy
            // mark go on the log's first legend row.
            const size_comparison& all = comparisons[i].headline;
            std::vector<std::string> lines{
                log_title(key, i, logs[i].name),
                count_text(logs[i].runs, "run", "runs") + "; all: " + change_text(all.change) +
                    ' ' + verdict_name(all.outcome) + (all.noisy ? noisy_mark : "")};
            if (std::string flags = log_flags(logs[i].summary); !flags.empty()) {
                lines.push_back(flags);
            }
            key.add(lines, [&svg, &look = look_of(i)](double x, double y) {
                write_legend_sample(svg, x, y, look);
            });
        }
        // The band row gives the per-size level and the family size, read from the first
        // comparison, along with the joint level they reach together.
        key.add(std::vector<std::string>{"line: the change's estimate",
                                         "band: its " + percent_label(first.size_confidence) +
                                             " interval (" + std::to_string(first.family) +
                                             " together at " + percent_label(confidence_level) +
                                             ", Bonferroni)"},
                [](double, double) {});
        if (first.noise > 0) {
            key.add("noise band \u00B1" + fixed_text(first.noise * 100, 1) + '%',
                    [&svg](double x, double y) {
                        svg.element(legend_box(x, y, 10).set(noise_band_style()));
                    });
        }
        if (cut > 0) key.add("a band cut at the axis' edge goes on", [](double, double) {});
        // noisy_note is only tested for emptiness here; the row's wording comes from noisy_mark
        // and the warning share.
        if (const std::string note = noisy_note(first); !note.empty()) {
            key.add(std::string(noisy_mark) + ": a log has " + over_warning_share() + " suspect entries",
                    [](double, double) {});
        }
        legend_end = key.end();
    }
    plot_frame canvas = frame;
    canvas.height = canvas_height(frame, legend_end);
    svg_writer page(out);
    open_chart(page, canvas,
               "Change in speedup of " + std::to_string(logs.size()) + " logs against a baseline",
               names_subtitle({baseline.name}, "baseline ", frame));
    out << body.str();
    page.close("svg");
}
