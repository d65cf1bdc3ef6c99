/*
 * Draws one log's speedups as an SVG chart, with sizes on a logarithmic axis across and speedup up
 * the side. write_chart picks the axes from the summary and the ideal thread count, then writes
 * layers in a fixed order: tint, grid, bands, ideal line, median, run lines, rings, labels and
 * legend. SVG paints later elements over earlier ones, so that order decides what covers what.
 * With at most runs_drawn_one_by_one runs each run gets its own coloured line; with more, the runs
 * are shown as min–max and quartile bands. summary.sizes and samples.sizes are indexed by the same
 * positions, so both must list the same sizes in the same order.
 */
#include "logview/chart.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <utility>

#include "logview/axis_range.h"
#include "logview/fixed_text.h"
#include "logview/statistics.h"
#include "logview/version.h"

namespace {

// Canvas and plot area in SVG user units: the plot spans 80 to 740 across and 70 to 490 down,
// leaving room right of it for the legend and below it for the size labels, run counts and axis
// title.
constexpr double width = 1000;
constexpr double height = 600;
constexpr double plot_left = 80;
constexpr double plot_right = 740;
constexpr double plot_top = 70;
constexpr double plot_bottom = 490;
constexpr double legend_left = plot_right + 24;

// Told apart by people with the common colour blindnesses (Okabe and Ito's
// palette, with grey and wine in place of its yellow, which is faint on white).
constexpr std::array<const char*, runs_drawn_one_by_one> run_colours{
    "#0072b2", "#d55e00", "#009e73", "#cc79a7", "#e69f00", "#56b4e9", "#555555", "#882255"};
// The ring colour marks noise above the ideal; the median takes the dark colour over bands and the
// grey one under coloured run lines.
constexpr const char* above_ideal_colour = "#c62828";
constexpr const char* range_colour = "#c6dbef";
constexpr const char* quartile_colour = "#6baed6";
constexpr const char* banded_median_colour = "#08306b";
constexpr const char* lined_median_colour = "#9e9e9e";

// A statistic of a size without samples is NaN.
bool drawable(double speedup) { return !std::isnan(speedup); }

// Sizes as people read them: 10 000 000.
std::string grouped(long long value) {
    std::string digits = std::to_string(value);
    // Inserts a blank every three digits from the right: 10000000 has 8 digits, so blanks go in at
    // 5 and then at 2, giving 10 000 000; the loop stops once three or fewer digits remain in
    // front.
    for (std::size_t i = digits.size(); i > 3; i -= 3) digits.insert(i - 3, " ");
    return digits;
}

std::string coordinate(double v) { return fixed_text(v, 1); }

// A count of zero takes the plural form: 0 failed trials, 1 run, 3 runs.
std::string plural(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + ' ' + (count == 1 ? one : many);
}

// Maps data to SVG coordinates: sizes by their log10 between two whole decades, speedups linearly.
// The decade defaults remain only when choose_axes has no positive size to go by.
struct axes {
    double decade_low = 4;  // log10 of the left edge
    double decade_high = 7;
    double speedup_low = 0;
    double speedup_high = 1;
    double speedup_step = 1;

    // With decades 4 to 7, a size of 100 000 lands a third of the way across: 80 + 1/3 × 660 =
    // 300.
    double x(double size) const {
        return plot_left + (std::log10(size) - decade_low) / (decade_high - decade_low) *
                               (plot_right - plot_left);
    }
    // SVG's y grows downward, so higher speedups get smaller y: on a 0 to 10 axis, 5 gives 490 −
    // 0.5 × 420 = 280.
    double y(double speedup) const {
        return plot_bottom -
               (speedup - speedup_low) / (speedup_high - speedup_low) * (plot_bottom - plot_top);
    }
};

// Whole decades around the sizes, and a speedup range with room above the
// highest value, split into steps of 1, 2 or 5 times a power of ten.
axes choose_axes(const std::vector<size_summary>& sizes, unsigned ideal_threads) {
    axes a;
    // The first and last sizes are taken as the smallest and largest, so sizes must be in
    // ascending order; 1 000 to 2 000 000 gives decades 3 to 7.
    if (!sizes.empty() && sizes.front().size > 0) {
        a.decade_low = std::floor(std::log10(sizes.front().size));
        // At least one decade wide, so a single size never makes the x mapping divide by zero.
        a.decade_high = std::max(std::ceil(std::log10(sizes.back().size)), a.decade_low + 1);
    }
    double low = 0;
    // The range starts at 0 and reaches at least 1 and the ideal, so the baseline and the ideal
    // line fall within the axis; it goes below 0 only for a negative minimum.
    double high = std::max(1.0, static_cast<double>(ideal_threads));
    for (const size_summary& s : sizes) {
        // A size whose minimum is NaN has no samples, and its maximum is skipped with it.
        if (!drawable(s.min_speedup)) continue;
        low = std::min(low, s.min_speedup);
        high = std::max(high, s.max_speedup);
    }
    const axis_range speedups = rounded_axis(low, high);
    a.speedup_low = speedups.low;
    a.speedup_high = speedups.high;
    a.speedup_step = speedups.step;
    return a;
}

// The extra attributes follow after a blank only when there are any.
void write_line(std::ostream& out, double x1, double y1, double x2, double y2,
                const std::string& attributes = "") {
    out << "<line x1=\"" << coordinate(x1) << "\" y1=\"" << coordinate(y1) << "\" x2=\""
        << coordinate(x2) << "\" y2=\"" << coordinate(y2) << '"' << (attributes.empty() ? "" : " ")
        << attributes << "/>\n";
}

void write_grid(std::ostream& out, const axes& a) {
    out << "<g stroke=\"#e3e3e3\" stroke-width=\"1\">\n";
    // Faint lines at 2 to 9 times each decade, skipping the last decade, whose minor lines would
    // lie right of the plot.
    for (double decade = a.decade_low; decade < a.decade_high; ++decade) {
        for (int multiple = 2; multiple < 10; ++multiple) {
            const double x = a.x(multiple * std::pow(10.0, decade));
            write_line(out, x, plot_top, x, plot_bottom);
        }
    }
    out << "</g>\n<g stroke=\"#c8c8c8\" stroke-width=\"1\">\n";
    // Darker lines at every whole decade, both edges included.
    for (double decade = a.decade_low; decade <= a.decade_high; ++decade) {
        const double x = a.x(std::pow(10.0, decade));
        write_line(out, x, plot_top, x, plot_bottom);
    }
    // Rounded rather than truncated, since a quotient of doubles can come out just under a whole
    // number and would drop the top line; 0 to 10 by 2 gives 5 steps and 6 lines.
    const int steps =
        static_cast<int>(std::lround((a.speedup_high - a.speedup_low) / a.speedup_step));
    for (int i = 0; i <= steps; ++i) {
        const double y = a.y(a.speedup_low + i * a.speedup_step);
        write_line(out, plot_left, y, plot_right, y);
    }
    out << "</g>\n";
}

void write_axes(std::ostream& out, const axes& a) {
    out << "<rect x=\"" << plot_left << "\" y=\"" << plot_top << "\" width=\""
        << plot_right - plot_left << "\" height=\"" << plot_bottom - plot_top
        << "\" fill=\"none\" stroke=\"#555\"/>\n";

    out << "<g font-size=\"13\" fill=\"#333\">\n";
    for (double decade = a.decade_low; decade <= a.decade_high; ++decade) {
        // Decade labels sit 18 below the plot, their values grouped, such as 10 000.
        out << "<text x=\"" << coordinate(a.x(std::pow(10.0, decade))) << "\" y=\""
            << plot_bottom + 18 << "\" text-anchor=\"middle\">"
            << grouped(std::llround(std::pow(10.0, decade))) << "</text>\n";
    }
    const int steps =
        static_cast<int>(std::lround((a.speedup_high - a.speedup_low) / a.speedup_step));
    // Enough decimals to show the step: 0.5 has a log10 of about −0.3, whose floor is −1, so one
    // decimal; steps of 1 or more get none.
    const int decimals = std::max(0, -static_cast<int>(std::floor(std::log10(a.speedup_step))));
    for (int i = 0; i <= steps; ++i) {
        const double value = a.speedup_low + i * a.speedup_step;
        // Labels end 8 left of the plot and are lowered by 4 so the text sits level with its grid
        // line.
        out << "<text x=\"" << plot_left - 8 << "\" y=\"" << coordinate(a.y(value) + 4)
            << "\" text-anchor=\"end\">" << fixed_text(value, decimals) << "</text>\n";
    }
    out << "</g>\n";

    // The size title is centred under the labels; the speedup title is turned a quarter turn
    // anticlockwise about a point 50 left of the plot's middle.
    out << "<text x=\"" << (plot_left + plot_right) / 2 << "\" y=\"" << plot_bottom + 70
        << "\" text-anchor=\"middle\" font-size=\"15\">elements sorted (logarithmic scale)</text>\n"
        << "<text transform=\"translate(" << plot_left - 50 << ' ' << (plot_top + plot_bottom) / 2
        << ") rotate(-90)\" text-anchor=\"middle\" font-size=\"15\">"
           "speedup (sequential time / parallel time)</text>\n";
}

// A line through points, broken where a point is missing: its pieces are
// drawn as a path, a piece of one point as a dot.
class broken_line {
public:
    // A point after a gap, or the first point, starts a new piece, so repeated gaps never leave
    // empty pieces.
    void add(double x, double y) {
        if (!open_) pieces_.emplace_back();
        pieces_.back().emplace_back(x, y);
        open_ = true;
    }
    void gap() { open_ = false; }

    void write(std::ostream& out, const std::string& line_attributes,
               const std::string& dot_attributes, double dot_radius) const {
        std::string d;
        // Every piece of two or more points goes into one path, each piece starting with its own
        // move, as in M x,y L x,y M x,y L x,y, so pieces stay unjoined.
        for (const auto& piece : pieces_) {
            if (piece.size() < 2) continue;
            for (std::size_t i = 0; i < piece.size(); ++i) {
                d += (i == 0 ? (d.empty() ? "M" : " M") : " L") + coordinate(piece[i].first) + ',' +
                     coordinate(piece[i].second);
            }
        }
        if (!d.empty()) out << "<path d=\"" << d << "\" " << line_attributes << "/>\n";
        // A radius of 0 or less draws no dots, for a caller that marks every point itself.
        if (dot_radius <= 0) return;
        for (const auto& piece : pieces_) {
            if (piece.size() != 1) continue;
            write_dot(out, piece[0].first, piece[0].second, dot_radius, dot_attributes);
        }
    }

    static void write_dot(std::ostream& out, double x, double y, double radius,
                          const std::string& attributes) {
        out << "<circle cx=\"" << coordinate(x) << "\" cy=\"" << coordinate(y) << "\" r=\""
            << radius << "\" " << attributes << "/>\n";
    }

private:
    // Each piece is a stretch of points with no gap between them, kept as (x, y) pairs.
    std::vector<std::vector<std::pair<double, double>>> pieces_;
    // Whether the last call was add, so that the next point continues the current piece.
    bool open_ = false;
};

// One band between a lower and an upper value at each size, broken where a
// size has no value; a piece of one size is a narrow bar.
void write_band(std::ostream& out, const axes& a, const std::vector<size_summary>& sizes,
                double size_summary::*lower, double size_summary::*upper,
                const std::string& attributes) {
    std::size_t begin = 0;
    // Sizes whose lower value is NaN are skipped; the upper value is read wherever the lower one
    // is a number.
    while (begin < sizes.size()) {
        if (std::isnan(sizes[begin].*lower)) {
            ++begin;
            continue;
        }
        std::size_t end = begin;
        while (end < sizes.size() && !std::isnan(sizes[end].*lower)) ++end;
        // A lone size has no neighbour to join, so it becomes an 8-wide bar centred on its x.
        if (end - begin == 1) {
            const double x = a.x(sizes[begin].size);
            const double top = a.y(sizes[begin].*upper);
            // At least 1 high, so a size whose lower and upper values match still shows.
            out << "<rect x=\"" << coordinate(x - 4) << "\" y=\"" << coordinate(top)
                << "\" width=\"8\" height=\""
                << coordinate(std::max(a.y(sizes[begin].*lower) - top, 1.0)) << "\" " << attributes
                << "/>\n";
        } else {
            // The outline runs along the upper values from left to right, then back along the
            // lower values from right to left, closing the band.
            out << "<polygon points=\"";
            for (std::size_t i = begin; i < end; ++i) {
                out << coordinate(a.x(sizes[i].size)) << ',' << coordinate(a.y(sizes[i].*upper))
                    << ' ';
            }
            // Counts down from end − 1 to begin without the unsigned index wrapping below zero.
            for (std::size_t i = end; i-- > begin;) {
                out << coordinate(a.x(sizes[i].size)) << ',' << coordinate(a.y(sizes[i].*lower))
                    << (i == begin ? "" : " ");
            }
            out << "\" " << attributes << "/>\n";
        }
        begin = end;
    }
}

// The legend, right of the plotting area: one entry a row, each a sample
// drawn by the caller's function and a text.
class legend {
public:
    // Opens the legend's group here and closes it in the destructor, so every entry added before
    // the legend goes out of scope lands inside it; copying is deleted so the closing tag is
    // written once.
    explicit legend(std::ostream& out) : out_(out) {
        out_ << "<g class=\"legend\" font-size=\"13\" fill=\"#333\">\n";
    }
    ~legend() { out_ << "</g>\n"; }
    legend(const legend&) = delete;
    legend& operator=(const legend&) = delete;

    template <typename Sample>
    void add(const std::string& text, Sample draw_sample) {
        // Rows are 22 apart, starting 8 below the plot's top; the sample is drawn at the legend's
        // left and its text 36 to the right, 4 lower to sit level with it.
        const double middle = plot_top + 8 + 22 * static_cast<double>(rows_++);
        draw_sample(legend_left, middle);
        out_ << "<text x=\"" << legend_left + 36 << "\" y=\"" << coordinate(middle + 4) << "\">"
             << text << "</text>\n";
    }

private:
    std::ostream& out_;
    int rows_ = 0;
};

// The median is drawn under the runs' own lines, as a wide pale trace, or
// over the bands, as a dark line.
struct median_style {
    std::string colour;
    double width;
    double marker_radius;
    std::string opacity;  // an attribute, or empty
};

median_style median_style_for(bool one_by_one) {
    // One by one: an 8-wide grey trace at half opacity with 5-radius markers, drawn before the run
    // lines so they show over it. Banded: a 2.5-wide dark line with 3.5-radius markers, drawn
    // after the bands. The opacity text starts with a blank so it can be appended to other
    // attributes.
    if (one_by_one) return {lined_median_colour, 8, 5, " stroke-opacity=\"0.5\""};
    return {banded_median_colour, 2.5, 3.5, ""};
}

void write_legend(std::ostream& out, std::size_t run_count, bool one_by_one, unsigned ideal_threads,
                  std::size_t rings) {
    const median_style median = median_style_for(one_by_one);
    legend key(out);
    // Makes a legend sample of a 28-long line with the given stroke attributes.
    const auto sample_line = [&out](const std::string& attributes) {
        return [&out, attributes](double x, double y) {
            write_line(out, x, y, x + 28, y, attributes);
        };
    };
    // Run entries use the same colour index as the run lines in write_chart; otherwise the two
    // entries use the band colours.
    if (one_by_one) {
        for (std::size_t r = 0; r < run_count; ++r) {
            key.add(
                "run " + std::to_string(r + 1),
                sample_line("stroke=\"" + std::string(run_colours[r]) + "\" stroke-width=\"2\""));
        }
    } else {
        const auto sample_box = [&out](const char* colour) {
            return [&out, colour](double x, double y) {
                out << "<rect x=\"" << x << "\" y=\"" << y - 7 << "\" width=\"28\" height=\"14\" "
                    << "fill=\"" << colour << "\"/>\n";
            };
        };
        key.add("min to max", sample_box(range_colour));
        key.add("middle half of the runs", sample_box(quartile_colour));
    }
    // The median sample repeats the chart's style: its line, with a marker at the middle.
    key.add("median of runs", [&](double x, double y) {
        write_line(out, x, y, x + 28, y,
                   "stroke=\"" + median.colour + "\" stroke-width=\"" +
                       fixed_text(median.width, 1) + '"' + median.opacity);
        broken_line::write_dot(out, x + 14, y, median.marker_radius,
                               "fill=\"" + median.colour + "\"");
    });
    // The ideal and ring entries appear only when the chart draws them: for a nonzero thread
    // count, and for at least one ring written.
    if (ideal_threads > 0) {
        key.add("ideal: " + plural(ideal_threads, "hardware thread", "hardware threads"),
                sample_line("stroke=\"#333\" stroke-width=\"1.5\" stroke-dasharray=\"7 5\""));
    }
    if (rings > 0) {
        key.add(one_by_one ? "above the ideal: noise" : "highest, above the ideal: noise",
                [&out](double x, double y) {
                    broken_line::write_dot(out, x + 14, y, 7,
                                           "fill=\"none\" stroke=\"" +
                                               std::string(above_ideal_colour) +
                                               "\" stroke-width=\"1.5\"");
                });
    }
}

}  // namespace

// An ideal_threads of 0 leaves out the ideal line, its tint, the rings and their legend entries.
void write_chart(std::ostream& out, const log_samples& samples, const log_summary& summary,
                 unsigned ideal_threads) {
    const axes a = choose_axes(summary.sizes, ideal_threads);
    // The threshold keeps every run within the colours run_colours holds; beyond it the runs
    // become bands.
    const bool one_by_one = samples.run_count <= runs_drawn_one_by_one;

    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
        << "\" viewBox=\"0 0 " << width << ' ' << height << "\" font-family=\"sans-serif\">\n"
        << "<metadata>sortlog " << project_version() << "</metadata>\n"
        << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n"
        << "<text x=\"" << (plot_left + plot_right) / 2
        << "\" y=\"30\" text-anchor=\"middle\" font-size=\"19\" font-weight=\"bold\">"
           "Speedup of tbb::parallel_sort over std::sort</text>\n";
    // Failed trials are summed over all runs for the subtitle.
    std::size_t failures = 0;
    for (const run_summary& r : summary.runs) failures += r.failures;
    out << "<text x=\"" << (plot_left + plot_right) / 2
        << "\" y=\"52\" text-anchor=\"middle\" font-size=\"13\" fill=\"#555\">"
        << plural(samples.run_count, "run", "runs") << ", "
        << plural(failures, "failed trial", "failed trials")
        << (one_by_one ? " (a failure leaves a gap in its run's line)"
                       : "; bands: the spread of the runs at each size")
        << "</text>\n";

    // Only noise gets above the ideal: the region is tinted so that it shows.
    const bool ideal_shown = ideal_threads > 0 && a.y(ideal_threads) > plot_top;
    // Tints from the plot's top down to the ideal line; the test skips it when the ideal lies at
    // or above the top edge.
    if (ideal_shown) {
        out << "<rect class=\"above-ideal-region\" x=\"" << plot_left << "\" y=\"" << plot_top
            << "\" width=\"" << plot_right - plot_left << "\" height=\""
            << coordinate(a.y(ideal_threads) - plot_top) << "\" fill=\"#fdecea\"/>\n";
    }
    // The grid goes after the tint so its lines show on it.
    write_grid(out, a);

    // Min–max goes first and the quartiles over it, so the narrower, darker band stays visible.
    if (!one_by_one) {
        write_band(out, a, summary.sizes, &size_summary::min_speedup, &size_summary::max_speedup,
                   "class=\"range\" fill=\"" + std::string(range_colour) + "\"");
        write_band(out, a, summary.sizes, &size_summary::lower_quartile_speedup,
                   &size_summary::upper_quartile_speedup,
                   "class=\"quartiles\" fill=\"" + std::string(quartile_colour) + "\"");
    }

    // The dashed ideal line goes over the bands and under the median.
    if (ideal_threads > 0) {
        const double y = a.y(ideal_threads);
        write_line(out, plot_left, y, plot_right, y,
                   "class=\"ideal\" stroke=\"#333\" stroke-width=\"1.5\" "
                   "stroke-dasharray=\"7 5\"");
    }

    const median_style median = median_style_for(one_by_one);
    const std::string median_attributes =
        "class=\"median\" fill=\"none\" stroke=\"" + median.colour + "\" stroke-width=\"" +
        fixed_text(median.width, 1) + "\" stroke-linejoin=\"round\"" + median.opacity;
    const std::string marker_attributes = "class=\"median-marker\" fill=\"" + median.colour + "\"";
    // Sizes without a median break the line, so no segment bridges a size with no samples.
    broken_line median_line;
    for (const size_summary& s : summary.sizes) {
        if (drawable(s.median_speedup)) {
            median_line.add(a.x(s.size), a.y(s.median_speedup));
        } else {
            median_line.gap();
        }
    }
    // Radius 0 here keeps lone points from being dotted twice, since the loop below puts a marker
    // on every drawable median.
    median_line.write(out, median_attributes, "class=\"median\" fill=\"none\"", 0);
    for (const size_summary& s : summary.sizes) {
        if (!drawable(s.median_speedup)) continue;
        broken_line::write_dot(out, a.x(s.size), a.y(s.median_speedup), median.marker_radius,
                               marker_attributes);
    }

    // Each run's line is broken wherever the run skips a size or a trial failed.
    if (one_by_one) {
        out << "<g>\n";
        const std::vector<std::vector<log_entry>> runs = entries_by_run(samples);
        for (std::size_t r = 0; r < runs.size(); ++r) {
            const std::string colour = run_colours[r];
            broken_line line;
            // The position the next entry must have to continue the line: positions 0, 1, 3 break
            // before 3, and a failure at 2 breaks, so a pass at 3 then starts a new piece.
            std::size_t next_position = 0;
            for (const log_entry& entry : runs[r]) {
                const bool passed = entry.record.kind == record_kind::passed;
                if (entry.position != next_position || !passed) line.gap();
                next_position = entry.position + 1;
                if (passed) {
                    line.add(a.x(summary.sizes[entry.position].size), a.y(entry.record.speedup));
                }
            }
            line.write(out,
                       "class=\"run\" fill=\"none\" stroke=\"" + colour +
                           "\" stroke-width=\"2\" stroke-linejoin=\"round\"",
                       "class=\"run\" fill=\"" + colour + "\"", 3);
        }
        out << "</g>\n";
    }

    // Rings around what lies above the ideal: every such value when the runs
    // are drawn one by one, the highest of each size under the bands.
    std::size_t rings = 0;
    if (ideal_threads > 0) {
        const std::string ring = "class=\"above-ideal\" fill=\"none\" stroke=\"" +
                                 std::string(above_ideal_colour) + "\" stroke-width=\"1.5\"";
        for (std::size_t i = 0; i < samples.sizes.size(); ++i) {
            for (const log_entry& e : samples.sizes[i].passing) {
                const double s = e.record.speedup;
                // Only values above the ideal get a ring, and under bands only a value equal to
                // its size's maximum; the break after it rings a tied maximum once.
                if (s <= ideal_threads || (!one_by_one && s != summary.sizes[i].max_speedup)) {
                    continue;
                }
                broken_line::write_dot(out, a.x(summary.sizes[i].size), a.y(s), 7, ring);
                ++rings;
                if (!one_by_one) break;
            }
        }
    }

    // Axes and labels go over the data so the frame and tick labels are not covered.
    write_axes(out, a);

    // The number of runs behind each size, under its place on the size axis,
    // when it differs between sizes.
    std::vector<std::size_t> counts;
    // Sizes without passing runs are left out of the comparison and of the labels.
    for (const size_samples& at : samples.sizes) {
        if (!at.passing.empty()) counts.push_back(at.passing.size());
    }
    // adjacent_find with not_equal_to finds any neighbouring pair that differs, so counts such as
    // 5, 5, 4 print a label under each size while 5, 5, 5 print none.
    if (std::adjacent_find(counts.begin(), counts.end(), std::not_equal_to<>()) != counts.end()) {
        out << "<g class=\"run-counts\" font-size=\"10\" fill=\"#555\" text-anchor=\"middle\">\n"
            << "<text x=\"" << plot_left - 24 << "\" y=\"" << plot_bottom + 38
            << "\" text-anchor=\"end\">runs</text>\n";
        for (const size_samples& at : samples.sizes) {
            if (at.passing.empty()) continue;
            out << "<text x=\"" << coordinate(a.x(at.size)) << "\" y=\"" << plot_bottom + 38
                << "\">" << at.passing.size() << "</text>\n";
        }
        out << "</g>\n";
    }

    // Written last, so the legend sits over everything, right of the plot's edge.
    write_legend(out, samples.run_count, one_by_one, ideal_threads, rings);
    out << "</svg>\n";
}
