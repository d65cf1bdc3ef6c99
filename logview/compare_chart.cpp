/*
 * Draws an SVG chart comparing two logs' speedup against size. Each log gets a shaded band from
 * its lowest to its highest speedup with its median line over it, grey for the baseline and red
 * for the log. The size axis is logarithmic and the speedup axis linear, with an optional dashed
 * line at the ideal and arrows above the plot at sizes where the test found a change. choose_scale
 * fixes both axes from the two logs and the ideal, and write_grid draws the grid, frame and axis
 * labels. write_log draws one log, and write_comparison_chart puts the parts in order under a
 * legend above the plot. SVG paints later elements over earlier ones, so the log lies over the
 * baseline.
 */
#include "logview/compare_chart.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <utility>

#include "logview/axis_range.h"
#include "logview/escape.h"
#include "logview/fixed_text.h"
#include "logview/version.h"

namespace {

// Pixel geometry of the image and of the plot frame inside it; titles, legend and axis labels use
// the margins around the frame.
constexpr double width = 900;
constexpr double height = 640;
constexpr double plot_left = 80;
constexpr double plot_right = 860;
constexpr double plot_top = 150;
constexpr double plot_bottom = 560;

constexpr const char* baseline_colour = "#7a7a7a";
constexpr const char* log_colour = "#c0392b";

// A statistic of a size without samples is NaN.
bool drawable(double speedup) { return !std::isnan(speedup); }

std::string coordinate(double v) { return fixed_text(v, 1); }

// The size axis spans whole powers of ten, decade_low to decade_high, and the speedup axis spans
// low to high with grid lines every step. With decades 4 to 7, a size of 10^5.5 lands at x = 80 +
// 1.5/3 × 780 = 470. With low 0 and high 8, a speedup of 2 lands at y = 560 − 2/8 × 410 = 457.5.
struct scale {
    double decade_low = 4;
    double decade_high = 7;
    double low = 0;
    double high = 1;
    double step = 1;

    double x(double size) const {
        return plot_left + (std::log10(size) - decade_low) / (decade_high - decade_low) *
                               (plot_right - plot_left);
    }
    double y(double speedup) const {
        return plot_bottom - (speedup - low) / (high - low) * (plot_bottom - plot_top);
    }
};

// The size decades come from the log's first and last sizes only, which assumes ascending sizes.
// Sizes from 1000 to 5 000 000 give decades 3 to 7. The range always spans at least one decade,
// and without sizes, or with a first size of 0 or less, it stays 4 to 7.
scale choose_scale(const charted_log& baseline, const charted_log& log, unsigned ideal_threads) {
    scale s;
    const std::vector<size_summary>& sizes = log.summary.sizes;
    if (!sizes.empty() && sizes.front().size > 0) {
        s.decade_low = std::floor(std::log10(sizes.front().size));
        s.decade_high = std::max(std::ceil(std::log10(sizes.back().size)), s.decade_low + 1);
    }
    // The speedup range always includes 0, 1 and the ideal, then widens to every drawable lowest
    // and highest speedup of both logs before rounded_axis turns it into the axis range and step.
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
    const axis_range speedups = rounded_axis(low, high);
    s.low = speedups.low;
    s.high = speedups.high;
    s.step = speedups.step;
    return s;
}

void write_grid(std::ostream& out, const scale& s) {
    out << "<g stroke=\"#e3e3e3\" stroke-width=\"1\">\n";
    for (double decade = s.decade_low; decade <= s.decade_high; ++decade) {
        // Lines fall at 1 to 9 times each power of ten, but only at 1 times the top decade, so
        // none lies past the right edge. Decades 3 to 5 give 1000, 2000 and so on up to 90 000,
        // then 100 000.
        for (int multiple = 1; multiple < 10 && (multiple == 1 || decade < s.decade_high);
             ++multiple) {
            const std::string x = coordinate(s.x(multiple * std::pow(10.0, decade)));
            out << "<line x1=\"" << x << "\" y1=\"" << plot_top << "\" x2=\"" << x << "\" y2=\""
                << plot_bottom << "\"/>\n";
        }
    }
    // Rounding the quotient keeps floating-point error from dropping the last grid line.
    const int steps = static_cast<int>(std::lround((s.high - s.low) / s.step));
    for (int i = 0; i <= steps; ++i) {
        const std::string y = coordinate(s.y(s.low + i * s.step));
        out << "<line x1=\"" << plot_left << "\" y1=\"" << y << "\" x2=\"" << plot_right
            << "\" y2=\"" << y << "\"/>\n";
    }
    out << "</g>\n<rect x=\"" << plot_left << "\" y=\"" << plot_top << "\" width=\""
        << plot_right - plot_left << "\" height=\"" << plot_bottom - plot_top
        << "\" fill=\"none\" stroke=\"#555\"/>\n<g font-size=\"13\" fill=\"#333\">\n";
    for (double decade = s.decade_low; decade <= s.decade_high; ++decade) {
        std::string label = std::to_string(std::llround(std::pow(10.0, decade)));
        // Groups digits in threes from the right. For "1000000", spaces go in at 4 and then 1,
        // giving "1 000 000".
        for (std::size_t i = label.size(); i > 3; i -= 3) label.insert(i - 3, " ");
        out << "<text x=\"" << coordinate(s.x(std::pow(10.0, decade))) << "\" y=\""
            << plot_bottom + 20 << "\" text-anchor=\"middle\">" << label << "</text>\n";
    }
    // A step of 0.5 gives one decimal, and a step of 1 or more gives none.
    const int decimals = std::max(0, -static_cast<int>(std::floor(std::log10(s.step))));
    for (int i = 0; i <= steps; ++i) {
        const double value = s.low + i * s.step;
        // The 4-pixel offset roughly centres the 13-pixel label on its grid line.
        out << "<text x=\"" << plot_left - 8 << "\" y=\"" << coordinate(s.y(value) + 4)
            << "\" text-anchor=\"end\">" << fixed_text(value, decimals) << "</text>\n";
    }
    out << "</g>\n<text x=\"" << (plot_left + plot_right) / 2 << "\" y=\"" << plot_bottom + 50
        << "\" text-anchor=\"middle\" font-size=\"15\">elements sorted (logarithmic scale)</text>\n"
        << "<text transform=\"translate(" << plot_left - 50 << ' ' << (plot_top + plot_bottom) / 2
        << ") rotate(-90)\" text-anchor=\"middle\" font-size=\"15\">"
           "speedup (sequential time / parallel time)</text>\n";
}

// Runs of consecutive sizes that have a drawable median, lowest and highest.
std::vector<std::vector<const size_summary*>> pieces_of(const log_summary& summary) {
    std::vector<std::vector<const size_summary*>> pieces;
    // Any size lacking a median, lowest or highest speedup closes the current piece, so no line or
    // band bridges a missing size.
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

void write_log(std::ostream& out, const charted_log& log, const char* colour, const char* css_class,
               const scale& s) {
    // All bands are drawn before any median, so a median line is never hidden under its own log's
    // band.
    const auto pieces = pieces_of(log.summary);
    out << "<g class=\"" << css_class << "\">\n";
    for (const auto& piece : pieces) {
        // The band: along the highest speedups, back along the lowest.
        std::string points;
        for (const size_summary* at : piece) {
            points += coordinate(s.x(at->size)) + ',' + coordinate(s.y(at->max_speedup)) + ' ';
        }
        for (auto at = piece.rbegin(); at != piece.rend(); ++at) {
            points +=
                coordinate(s.x((*at)->size)) + ',' + coordinate(s.y((*at)->min_speedup)) + ' ';
        }
        // Drops the trailing space; a piece is never empty, so points always has one.
        points.pop_back();
        // A piece of one size is a band of zero width, so a 6-pixel stroke makes it show as a
        // short vertical bar.
        out << "<polygon class=\"spread\" points=\"" << points << "\" fill=\"" << colour
            << "\" fill-opacity=\"0.18\" stroke=\"" << colour
            << "\" stroke-opacity=\"0.35\" stroke-width=\"" << (piece.size() == 1 ? 6 : 1)
            << "\"/>\n";
    }
    for (const auto& piece : pieces) {
        // A single point cannot make a path, so it becomes a dot.
        if (piece.size() == 1) {
            out << "<circle class=\"median\" cx=\"" << coordinate(s.x(piece[0]->size)) << "\" cy=\""
                << coordinate(s.y(piece[0]->median_speedup)) << "\" r=\"4\" fill=\"" << colour
                << "\"/>\n";
            continue;
        }
        std::string d;
        for (const size_summary* at : piece) {
            // The first point moves the pen with M; each later point adds a line segment with L.
            d += (d.empty() ? "M" : " L") + coordinate(s.x(at->size)) + ',' +
                 coordinate(s.y(at->median_speedup));
        }
        out << "<path class=\"median\" d=\"" << d << "\" fill=\"none\" stroke=\"" << colour
            << "\" stroke-width=\"3\" stroke-linejoin=\"round\"/>\n";
    }
    out << "</g>\n";
}

std::string runs_text(std::size_t runs) {
    // One run is singular, every other count plural, including 0.
    return std::to_string(runs) + (runs == 1 ? " run" : " runs");
}

}  // namespace

void write_comparison_chart(std::ostream& out, const charted_log& baseline, const charted_log& log,
                            const std::vector<size_comparison>& comparisons, unsigned ideal_threads,
                            const std::string& ideal_label) {
    const scale s = choose_scale(baseline, log, ideal_threads);
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
        << "\" viewBox=\"0 0 " << width << ' ' << height << "\" font-family=\"sans-serif\">\n"
        << "<metadata>sortlog " << project_version() << "</metadata>\n"
        << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n"
        << "<text x=\"" << width / 2
        << "\" y=\"30\" text-anchor=\"middle\" font-size=\"19\" font-weight=\"bold\">"
           "Speedup of tbb::parallel_sort over std::sort: two logs compared</text>\n";

    // The legend names both files; it sits above the plot, where a long name has room.
    const double ly = 56;
    // Each entry shows a swatch of the band with the median line across it; the baseline comes at
    // y 56 and the log at 76.
    out << "<g class=\"legend\" font-size=\"13\" fill=\"#333\">\n";
    const struct {
        const charted_log* log;
        const char* colour;
        const char* role;
    } entries[] = {{&baseline, baseline_colour, "baseline"}, {&log, log_colour, "log"}};
    double y = ly;
    for (const auto& e : entries) {
        out << "<rect x=\"" << plot_left << "\" y=\"" << y - 11 << "\" width=\"30\" height=\"14\" "
            << "fill=\"" << e.colour << "\" fill-opacity=\"0.18\"/>\n"
            << "<line x1=\"" << plot_left << "\" y1=\"" << y - 4 << "\" x2=\"" << plot_left + 30
            << "\" y2=\"" << y - 4 << "\" stroke=\"" << e.colour << "\" stroke-width=\"3\"/>\n"
            << "<text x=\"" << plot_left + 38 << "\" y=\"" << y << "\">" << e.role << ": "
            << xml_text(e.log->name) << " (" << runs_text(e.log->runs)
            << "; median, band from lowest to highest)</text>\n";
        y += 20;
    }
    out << "</g>\n";

    write_grid(out, s);
    write_log(out, baseline, baseline_colour, "baseline", s);
    write_log(out, log, log_colour, "log", s);

    // The ideal's label goes with the legend: over the plot it would hide data.
    if (ideal_threads > 0) {
        // An ideal of 0 means it is unknown, and then neither its line nor its legend entry is
        // drawn.
        const std::string iy = coordinate(s.y(ideal_threads));
        out << "<line class=\"ideal\" x1=\"" << plot_left << "\" y1=\"" << iy << "\" x2=\""
            << plot_right << "\" y2=\"" << iy
            << "\" stroke=\"#333\" stroke-width=\"1.5\" stroke-dasharray=\"7 5\"/>\n"
            << "<line x1=\"" << plot_left << "\" y1=\"" << ly + 56 << "\" x2=\"" << plot_left + 30
            << "\" y2=\"" << ly + 56
            << "\" stroke=\"#333\" stroke-width=\"1.5\" stroke-dasharray=\"7 5\"/>\n"
            << "<text x=\"" << plot_left + 38 << "\" y=\"" << ly + 60
            << "\" font-size=\"13\" fill=\"#333\">ideal speedup " << xml_text(ideal_label)
            << "</text>\n";
    }

    // A change the test found: an arrow along the top edge, in the log's colour.
    out << "<g class=\"verdicts\" font-size=\"14\" fill=\"" << log_colour
        << "\" text-anchor=\"middle\">\n";
    for (const size_comparison& c : comparisons) {
        // Only significant changes get an arrow; unchanged and too_few_runs sizes leave the top
        // edge empty.
        if (c.outcome != verdict::higher && c.outcome != verdict::lower) continue;
        // The class names the verdict, and the arrow sits at the size's x just above the frame.
        out << "<text class=\"" << verdict_name(c.outcome) << "\" x=\"" << coordinate(s.x(c.size))
            << "\" y=\"" << plot_top - 6 << "\">"
            << (c.outcome == verdict::higher ? "\xE2\x96\xB2" : "\xE2\x96\xBC") << "</text>\n";
    }
    // The less-than sign has to be written as an entity inside SVG text. The significance level is
    // printed with two decimals, as 0.05.
    out << "</g>\n<text x=\"" << plot_left << "\" y=\"" << ly + 40
        << "\" font-size=\"13\" fill=\"#333\">"
        << "\xE2\x96\xB2 / \xE2\x96\xBC: speedup higher / lower (U test, p &lt; "
        << fixed_text(significance_level, 2) << ")</text>\n</svg>\n";
}
