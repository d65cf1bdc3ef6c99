/*
 * Provides the shared drawing pieces of the speedup charts, writing SVG through svg_writer. Sizes
 * map to x on a logarithmic axis of whole decades, and speedups map to y on a linear axis in nice
 * steps; fit_scale joins the two into a plot_scale, and every drawing function takes that same
 * scale so all elements line up. Text widths are estimated from fixed per-character advances,
 * without a font, so that labels and legend lines can be shortened or wrapped to fit. plot_legend
 * opens a group when it is built and closes it when it is destroyed. In between, it stacks its
 * rows downward, and canvas_height then grows the canvas to hold the last row.
 */
#include "libsortlog/chart/plot.h"

#include <algorithm>
#include <initializer_list>

#include "common/version.h"
#include "libsortlog/stats/descriptive.h"

namespace {

// write_grid uses the minor colour for the 2 to 9 multiples inside each decade, and the major
// colour for the decade lines and the speedup tick lines.
constexpr const char* minor_grid_colour = "#e3e3e3";
constexpr const char* major_grid_colour = "#c8c8c8";
constexpr const char* strip_colour = "#f4f4f4";
constexpr const char* above_ideal_tint = "#fdecea";
constexpr const char* text_colour = "#333";
constexpr const char* ellipsis = "\xE2\x80\xA6";  // …

// Shared by the ideal line, its legend sample and ideal_line_style, so that all of them look
// alike.
const svg_attributes ideal_style{
    {"stroke", "#333"}, {"stroke-width", "1.5"}, {"stroke-dasharray", "7 5"}};

// Sizes as people read them: 10 000 000.
std::string grouped(long long value) {
    std::string digits = std::to_string(value);
    // Inserts a blank every three digits, counting from the right. For 10000000 (8 digits), blanks
    // go in at offset 5 and then at offset 2, giving "10 000 000".
    for (std::size_t i = digits.size(); i > 3; i -= 3) digits.insert(i - 3, " ");
    return digits;
}

// The middle between the frame's left and right edges, not the middle of the whole canvas
// (frame.width); the titles are centred here.
double centre(const plot_frame& frame) { return (frame.left + frame.right) / 2; }

// An ASCII character's advance in ems, at least DejaVu Sans's (the widest of
// the common sans-serif fonts); a character beyond ASCII counts as 1 em,
// which covers the wide scripts.
double advance(char c) {
    if (c == 'm' || c == 'w' || c == 'M' || c == 'W' || c == '@' || c == '%') return 1.0;
    if (std::string_view(" il.,:;'|!").find(c) != std::string_view::npos) return 0.42;
    if (std::string_view("fjrtI()[]/\\-\"`").find(c) != std::string_view::npos) return 0.5;
    if (c >= 'A' && c <= 'Z') return 0.8;
    if (std::string_view("#&+<=>~^*_").find(c) != std::string_view::npos) return 0.85;
    return 0.65;
}

// In UTF-8, a byte whose top two bits are 10 continues a character; the mask keeps just those two
// bits.
bool continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The byte offsets where the text's characters start.
std::vector<std::size_t> character_starts(std::string_view text) {
    // Only bytes that are not continuation bytes start a character. For "é!", where é takes two
    // bytes, the starts are 0 and 2.
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!continuation_byte(text[i])) starts.push_back(i);
    }
    return starts;
}

// The pieces of consecutive sizes where has_value holds.
template <typename item, typename predicate>
std::vector<std::vector<const item*>> pieces(const std::vector<item>& items, predicate has_value) {
    // An item that fails the predicate closes the open piece, and the next item that passes opens
    // a new one. With present, absent, present, present, the result is one piece of 1 item and one
    // of 2. The pointers point into items, so items must outlive the result.
    std::vector<std::vector<const item*>> found;
    bool open = false;
    for (const item& i : items) {
        if (!has_value(i)) {
            open = false;
            continue;
        }
        if (!open) found.emplace_back();
        found.back().push_back(&i);
        open = true;
    }
    return found;
}

// An "x,y" pair in pixels with one decimal, in the form that polygon points and path coordinates
// take.
std::string point(const plot_scale& scale, double size, double value) {
    return svg_number(scale.x(size), 1) + ',' + svg_number(scale.y(value), 1);
}

}  // namespace

// Picks the smallest of 1, 2 or 5 times a power of ten that is at least the rough step, then
// widens both ends outward to whole steps. For low 0, high 2.3 and steps 5: rough 0.46, magnitude
// 0.1, so 0.1 and 0.2 are too small and 0.5 is taken; high becomes ceil(4.6) × 0.5 = 2.5.
axis_range nice_axis(double low, double high, double steps) {
    const double rough_step = (high - low) / steps;
    const double magnitude = std::pow(10.0, std::floor(std::log10(rough_step)));
    axis_range axis;
    // Kept when the rough step is over 5 times its power of ten; a rough step of 7 gives a step of
    // 10.
    axis.step = magnitude * 10;
    for (const double multiple : {1.0, 2.0, 5.0}) {
        if (magnitude * multiple >= rough_step) {
            axis.step = magnitude * multiple;
            break;
        }
    }
    // The tolerance keeps an end that is a whole step (2.4 / 0.2) from
    // growing a step by rounding.
    axis.low = std::floor(low / axis.step + 1e-9) * axis.step;
    axis.high = std::ceil(high / axis.step - 1e-9) * axis.step;
    return axis;
}

// A speedup axis always starts at 0 and reaches at least top, in nice steps.
axis_range speedup_axis(double top) { return nice_axis(0, top); }

bulk_reach bulk_of(const quartiles& q) {
    // Reaches 1.5 interquartile ranges beyond each quartile. For quartiles 1.0 and 2.0, the reach
    // runs from −0.5 to 3.5.
    const double range = q.upper - q.lower;
    return {q.lower - 1.5 * range, q.upper + 1.5 * range};
}

double value_axis::y(double value) const {
    // A value outside the range is clamped to the axis edge, so it lands on the top or bottom
    // rather than outside it. Pixel y grows downward: for range 0..4, bottom 400 and top 100, the
    // value 1 maps to 400 − 0.25 × 300 = 325.
    const double held = std::clamp(value, range.low, range.high);
    return bottom - (held - range.low) / (range.high - range.low) * (bottom - top);
}

std::vector<double> value_axis::ticks() const {
    // Counted in whole steps, so that 0 is exactly 0 on an axis through it.
    const long first = std::lround(range.low / range.step);
    const long steps = std::lround((range.high - range.low) / range.step);
    std::vector<double> values;
    // For low 0, high 2.5 and step 0.5: first is 0 and steps is 5, giving six ticks 0, 0.5, …,
    // 2.5. Each tick is a whole multiple of the step, not a running sum.
    for (long i = 0; i <= steps; ++i) values.push_back(static_cast<double>(first + i) * range.step);
    return values;
}

// Each tick's label sits at x, at its tick's height plus baseline_shift; the shift lowers the text
// so it centres on the grid line.
void write_tick_labels(svg_writer& svg, const value_axis& axis, double x, double baseline_shift,
                       const svg_attributes& style,
                       const std::function<std::string(double)>& text_of) {
    for (const double value : axis.ticks()) {
        svg.element(svg_tag("text").set("x", x).at("y", axis.y(value) + baseline_shift).set(style),
                    text_of(value));
    }
}

void speedup_axis_fit::add(const size_summary& size) {
    // A size whose upper quartile drawable rejects is left out of the fit altogether, its median
    // included.
    if (drawable(size.upper_quartile_speedup)) sizes_.push_back(size);
}

axis_range speedup_axis_fit::axis() const {
    // Each kept size reaches either its median or upper quartile (and its median's interval, up to
    // its own fence) when it has at least 4 runs without failure. Otherwise it reaches its
    // maximum, capped at the fence of all the medians. The top is 5 % above the highest reach.
    constexpr int fewest_for_quartiles = 4;
    std::vector<double> medians;
    for (const size_summary& s : sizes_) medians.push_back(s.median_speedup);
    // The fence over all sizes' medians limits how far one size's maximum, from only a few runs,
    // can push the axis up.
    const double bulk_of_medians = bulk_of(quartiles_of(medians)).high;
    double top = 0;
    for (const size_summary& s : sizes_) {
        double reach = std::min(s.max_speedup, bulk_of_medians);
        if (s.runs - s.failures >= fewest_for_quartiles) {
            reach = std::max(s.median_speedup, s.upper_quartile_speedup);
            // Of few runs the interval is min to max: it counts up to the
            // bulk, and the band runs into the top edge beyond.
            const quartiles own{s.min_speedup, s.lower_quartile_speedup, s.median_speedup,
                                s.upper_quartile_speedup, s.max_speedup};
            if (s.median_interval) {
                // The interval is cut at the size's own upper fence. Quartiles 2.0 and 2.4 give a
                // fence of 2.4 + 1.5 × 0.4 = 3.0, so an interval up to 3.8 reaches only 3.0.
                reach = std::max(reach, std::min(s.median_interval->high, bulk_of(own).high));
            }
        }
        // Adds 5 % headroom above the reach; a reach of 3.0 gives a top of 3.15.
        top = std::max(top, 1.05 * reach);
    }
    // The ideal plus 20 % headroom, and at least 1.2 even for zero threads or one.
    const double ideal = 1.2 * std::max(1.0, static_cast<double>(ideal_threads_));
    // The ideal lifts the axis only when that at most doubles it. With a top of 3.15 and 8
    // threads, 9.6 exceeds 6.3, so the axis stays and the ideal lies above it. With no kept sizes
    // the top is 0, and the ideal alone sets the axis.
    if (ideal <= 2 * top || top == 0) top = std::max(top, ideal);
    return speedup_axis(top);
}

double plot_scale::x(double size) const {
    // The margin keeps points at the end decades off the frame's edges. log10 of the size maps
    // linearly between the decades: with decades 2 to 5, size 1000 lands a third of the way
    // across.
    const double left = frame.left + frame.margin;
    const double right = frame.right - frame.margin;
    return left + (std::log10(size) - decade_low) / (decade_high - decade_low) * (right - left);
}

plot_scale fit_scale(const plot_frame& frame, const std::vector<size_summary>& sizes,
                     const axis_range& speedup) {
    // Takes the front and back entries as the smallest and largest sizes, so sizes must be in
    // ascending order of size. With no sizes, plot_scale keeps its own default decades.
    if (sizes.empty()) return fit_scale(frame, 0, 0, speedup);
    return fit_scale(frame, sizes.front().size, sizes.back().size, speedup);
}

plot_scale fit_scale(const plot_frame& frame, int smallest, int largest, const axis_range& speedup) {
    plot_scale scale;
    scale.frame = frame;
    // A size of zero or below has no logarithm, so the default decades are kept.
    if (smallest > 0 && largest > 0) {
        scale.decade_low = std::floor(std::log10(smallest));
        // Widened to the whole decades around the sizes, and at least one decade wide. Sizes 300
        // to 20 000 give decades 2 to 5; a lone size of 1000 gives 3 to 4.
        scale.decade_high = std::max(std::ceil(std::log10(largest)), scale.decade_low + 1);
    }
    // The speedup axis ends at the top of the strip, leaving the strip under it free for other
    // rows.
    scale.speedup = {speedup, frame.top, frame.bottom - frame.strip};
    return scale;
}

std::string speedup_text(double speedup) { return svg_number(speedup, 2); }

// Each ASCII byte adds its own advance. A character beyond ASCII adds 1 em once, on its lead byte,
// because continuation bytes are skipped. "Wi" at 10 px measures (1.0 + 0.42) × 10 = 14.2 px.
double text_width(std::string_view text, double font_size) {
    double ems = 0;
    for (const char c : text) {
        if (static_cast<unsigned char>(c) < 0x80) {
            ems += advance(c);
        } else if (!continuation_byte(c)) {
            ems += 1.0;
        }
    }
    return ems * font_size;
}

std::string shortened(std::string_view text, double width, double font_size) {
    // Text that already fits is returned whole.
    if (text_width(text, font_size) <= width) return std::string(text);
    const std::vector<std::size_t> starts = character_starts(text);
    const std::size_t count = starts.size();
    // As many characters as fit, the odd one at the front.
    for (std::size_t kept = count; kept-- > 0;) {
        const std::size_t front = (kept + 1) / 2;
        const std::size_t back = kept / 2;
        // With no characters kept at the back, the tail is empty.
        const std::size_t tail = back == 0 ? text.size() : starts[count - back];
        std::string candidate =
            std::string(text.substr(0, starts[front])) + ellipsis + std::string(text.substr(tail));
        if (text_width(candidate, font_size) <= width) return candidate;
    }
    // Reached only when even the ellipsis alone (kept 0) is too wide; it is returned anyway.
    return ellipsis;
}

svg_tag line(double x1, double y1, double x2, double y2) {
    svg_tag tag("line");
    tag.at("x1", x1).at("y1", y1).at("x2", x2).at("y2", y2);
    return tag;
}

svg_tag path(const std::string& d) {
    svg_tag tag("path");
    tag.set("d", d);
    return tag;
}

svg_tag dot(double x, double y, double radius) {
    svg_tag tag("circle");
    tag.at("cx", x).at("cy", y).set("r", radius);
    return tag;
}

svg_tag legend_box(double x, double y, double height) {
    svg_tag tag("rect");
    // The box is centred vertically on y, the middle of its legend row.
    tag.set("x", x).set("y", y - height / 2).set("width", legend_sample_width).set("height", height);
    return tag;
}

svg_tag centred_text(double x, double y, double font_size) {
    svg_tag tag("text");
    tag.at("x", x).at("y", y).set("text-anchor", "middle").set("font-size", font_size);
    return tag;
}

std::string marker_path(marker_shape shape, double x, double y, double radius) {
    // From the point, so that every marker of a shape has the same path after it.
    const std::string r = svg_number(radius, 1);
    const std::string d = svg_number(2 * radius, 1);
    std::string p = 'M' + svg_number(x, 1) + ',' + svg_number(y, 1);
    switch (shape) {
        case marker_shape::circle:
            // Draws the circle as two half arcs: a move left by r, an arc across the diameter to
            // the right, then an arc back.
            p += " m-" + r + ",0 a" + r + ',' + r + " 0 1,0 " + d + ",0 a" + r + ',' + r +
                 " 0 1,0 -" + d + ",0z";
            break;
        case marker_shape::square: {
            // A square of side 1.8 r, starting 0.9 r up and left of the point so that it is
            // centred on it.
            const std::string s = svg_number(radius * 0.9, 1);
            const std::string side = svg_number(radius * 1.8, 1);
            p += " m-" + s + ",-" + s + " h" + side + " v" + side + " h-" + side + 'z';
            break;
        }
        case marker_shape::triangle:
        case marker_shape::inverted_triangle: {
            const bool up = shape == marker_shape::triangle;
            // The apex sits h above the point (below it, inverted); the path then runs to a corner
            // w across and drop down, then back 2.6 r = 2w. At radius 4.5, the apex is 5.2 above
            // the point and the base is 9.5 below the apex and 11.7 wide.
            const std::string h = svg_number(radius * 1.15, 1);
            const std::string w = svg_number(radius * 1.3, 1);
            const std::string drop = svg_number(radius * 2.1, 1);
            p += std::string(" m0,") + (up ? "-" : "") + h + " l" + w + ',' + (up ? "" : "-") +
                 drop + " h-" + svg_number(radius * 2.6, 1) + 'z';
            break;
        }
        case marker_shape::diamond: {
            // The four vertices lie 1.25 r above, right of, below and left of the point.
            const std::string s = svg_number(radius * 1.25, 1);
            p +=
                " m0,-" + s + " l" + s + ',' + s + " l-" + s + ',' + s + " l-" + s + ",-" + s + 'z';
            break;
        }
    }
    return p;
}

double subtitle_room(const plot_frame& frame) {
    // Twice the distance from the plot's centre to the nearer canvas edge, less 20 px. For width
    // 900 with left 80 and right 860, the centre is 470, the nearer edge is 430 away, and the room
    // is 840.
    return 2 * std::min(centre(frame), frame.width - centre(frame)) - 20;
}

void open_chart(svg_writer& svg, const plot_frame& frame, const std::string& title,
                const std::string& subtitle) {
    // The viewBox matches the width and height, so one user unit is one pixel.
    svg.open(svg_tag("svg")
                 .set("xmlns", "http://www.w3.org/2000/svg")
                 .set("width", frame.width)
                 .set("height", frame.height)
                 .set("viewBox", "0 0 " + svg_number(frame.width) + ' ' + svg_number(frame.height))
                 .set("font-family", "sans-serif"));
    // Which sortlog drew it, for a chart found on its own later.
    svg.element(svg_tag("metadata"), std::string("sortlog ") + project_version());
    // A full-size white rect comes first, as a background under everything drawn after it.
    svg.element(svg_tag("rect").set("width", "100%").set("height", "100%").set("fill", "white"));
    svg.element(centred_text(centre(frame), 30, 19).set("font-weight", "bold"), title);
    svg.element(centred_text(centre(frame), 52, subtitle_font_size)
                    .set("class", "subtitle")
                    .set("fill", "#555"),
                subtitle);
}

void write_grid(svg_writer& svg, const plot_scale& scale, unsigned ideal_threads) {
    const plot_frame& f = scale.frame;
    // Shades the strip under the speedup axis across the frame's width.
    svg.element(svg_tag("rect")
                    .set("x", f.left)
                    .set("y", f.bottom - f.strip)
                    .set("width", f.right - f.left)
                    .set("height", f.strip)
                    .set("fill", strip_colour));
    // The region above the ideal is tinted only when there is an ideal and it lies within the
    // axis; the tint runs from the frame's top down to the ideal's y.
    if (ideal_threads > 0 && !scale.beyond(ideal_threads)) {
        svg.element(svg_tag("rect")
                        .set("class", "above-ideal-region")
                        .set("x", f.left)
                        .set("y", f.top)
                        .set("width", f.right - f.left)
                        .at("height", scale.y(ideal_threads) - f.top)
                        .set("fill", above_ideal_tint));
    }
    svg.open(svg_tag("g").set("stroke", minor_grid_colour).set("stroke-width", 1.0));
    // Minor lines go at 2 to 9 times each power of ten, from decade_low up to but not including
    // decade_high, because the last decade ends at its own major line.
    for (double decade = scale.decade_low; decade < scale.decade_high; ++decade) {
        for (int multiple = 2; multiple < 10; ++multiple) {
            const double x = scale.x(multiple * std::pow(10.0, decade));
            svg.element(line(x, f.top, x, f.bottom));
        }
    }
    svg.close("g");
    svg.open(svg_tag("g").set("stroke", major_grid_colour).set("stroke-width", 1.0));
    // Major lines go at every power of ten, both ends included, followed by a horizontal line at
    // each speedup tick.
    for (double decade = scale.decade_low; decade <= scale.decade_high; ++decade) {
        const double x = scale.x(std::pow(10.0, decade));
        svg.element(line(x, f.top, x, f.bottom));
    }
    for (const double tick : scale.speedup.ticks()) {
        const double y = scale.y(tick);
        svg.element(line(f.left, y, f.right, y));
    }
    svg.close("g");
}

void write_frame(svg_writer& svg, const plot_frame& frame) {
    svg.element(svg_tag("rect")
                    .set("class", "frame")
                    .set("x", frame.left)
                    .set("y", frame.top)
                    .set("width", frame.right - frame.left)
                    .set("height", frame.bottom - frame.top)
                    .set("fill", "none")
                    .set("stroke", "#555"));
}

void write_axes(svg_writer& svg, const plot_scale& scale) {
    // Shows as many decimals as the step needs: a step of 0.5 gives 1, a step of 2 gives 0, and a
    // step of 0.05 gives 2.
    const int decimals =
        std::max(0, -static_cast<int>(std::floor(std::log10(scale.speedup.range.step))));
    write_axes(svg, scale, [decimals](double value) { return svg_number(value, decimals); },
               "speedup (sequential time / parallel time)");
}

void write_axes(svg_writer& svg, const plot_scale& scale,
                const std::function<std::string(double)>& tick_text, const std::string& title) {
    const plot_frame& f = scale.frame;
    write_frame(svg, f);

    svg.open(svg_tag("g").set("font-size", 13.0).set("fill", text_colour));
    // Labels each power of ten, 18 px under the frame, with its digits grouped.
    for (double decade = scale.decade_low; decade <= scale.decade_high; ++decade) {
        svg.element(svg_tag("text")
                        .at("x", scale.x(std::pow(10.0, decade)))
                        .set("y", f.bottom + 18)
                        .set("text-anchor", "middle"),
                    grouped(std::llround(std::pow(10.0, decade))));
    }
    write_tick_labels(svg, scale.speedup, f.left - 8, 4, {{"text-anchor", "end"}}, tick_text);
    svg.close("g");

    svg.element(centred_text(centre(f), f.bottom + 80, 15), "elements sorted (logarithmic scale)");
    // The vertical title is centred on the speedup area, above the strip.
    write_vertical_title(svg, f, (f.top + f.bottom - f.strip) / 2, title);
}

void write_vertical_title(svg_writer& svg, const plot_frame& frame, double middle,
                          const std::string& title) {
    // Rotated −90° about a point 50 px left of the frame, so it reads from bottom to top.
    svg.element(svg_tag("text")
                    .set("transform", "translate(" + svg_number(frame.left - 50) + ' ' +
                                          svg_number(middle) + ") rotate(-90)")
                    .set("text-anchor", "middle")
                    .set("font-size", 15.0),
                title);
}

void write_ideal_line(svg_writer& svg, const plot_scale& scale, unsigned ideal_threads) {
    // Draws nothing when the ideal lies beyond the axis; ideal_legend_text with beyond_axis set
    // says so in the legend instead.
    if (scale.beyond(ideal_threads)) return;
    const double y = scale.y(ideal_threads);
    svg.element(
        line(scale.frame.left, y, scale.frame.right, y).set("class", "ideal").set(ideal_style));
}

std::string ideal_legend_text(const ideal_speedup& ideal, bool beyond_axis) {
    return ideal_statement(ideal) + (beyond_axis ? " (above the axis, not drawn)" : "");
}

svg_attributes ideal_line_style() { return ideal_style; }

void write_ideal_sample(svg_writer& svg, double x, double y) {
    svg.element(line(x, y, x + legend_sample_width, y).set(ideal_style));
}

std::vector<size_value> size_values(const std::vector<size_summary>& sizes,
                                    double size_summary::*value) {
    std::vector<size_value> values;
    values.reserve(sizes.size());
    for (const size_summary& s : sizes) values.push_back({static_cast<double>(s.size), s.*value});
    return values;
}

std::vector<size_range> size_ranges(const std::vector<size_summary>& sizes,
                                    double size_summary::*low, double size_summary::*high) {
    std::vector<size_range> ranges;
    ranges.reserve(sizes.size());
    for (const size_summary& s : sizes) {
        ranges.push_back({static_cast<double>(s.size), s.*low, s.*high});
    }
    return ranges;
}

void write_band(svg_writer& svg, const plot_scale& scale, const std::vector<size_range>& ranges,
                const svg_attributes& style) {
    // A size joins a band only when both of its ends are drawable, so a gap splits the band into
    // separate pieces.
    const auto has_range = [](const size_range& r) { return drawable(r.low) && drawable(r.high); };
    for (const auto& piece : pieces(ranges, has_range)) {
        // A lone size has no neighbours to span, so it gets an 8 px wide box. The box is at least
        // 1 px tall, so it still shows when low equals high.
        if (piece.size() == 1) {
            const size_range& r = *piece.front();
            const double top = scale.y(r.high);
            svg.element(svg_tag("rect")
                            .set(style)
                            .at("x", scale.x(r.size) - 4)
                            .at("y", top)
                            .set("width", 8.0)
                            .at("height", std::max(scale.y(r.low) - top, 1.0)));
            continue;
        }
        // Along the upper edge, back along the lower one.
        std::string points;
        for (const size_range* r : piece) points += point(scale, r->size, r->high) + ' ';
        for (auto r = piece.rbegin(); r != piece.rend(); ++r) {
            points += point(scale, (*r)->size, (*r)->low) + ' ';
        }
        // Drops the trailing blank.
        points.pop_back();
        svg.element(svg_tag("polygon").set(style).set("points", points));
    }
}

void write_line(svg_writer& svg, const plot_scale& scale, const std::vector<size_value>& values,
                const svg_attributes& style) {
    std::string d;
    const auto has_value = [](const size_value& v) { return drawable(v.value); };
    // Every piece goes into one path as its own subpath, opened with M. A piece of a single point
    // draws no line and is skipped; write_median's markers still show it.
    for (const auto& piece : pieces(values, has_value)) {
        if (piece.size() < 2) continue;
        for (const size_value* v : piece) {
            d += (d.empty()            ? "M"
                  : v == piece.front() ? " M"
                                       : " L") +
                 point(scale, v->size, v->value);
        }
    }
    if (!d.empty()) svg.element(svg_tag("path").set(style).set("d", d));
}

namespace {

constexpr double median_width = 3;
constexpr double median_marker_radius = 4.5;

svg_attributes median_casing_style() {
    return {{"fill", "none"},
            {"stroke", "white"},
            {"stroke-width", svg_number(median_width + 3)},
            {"stroke-linejoin", "round"}};
}

svg_attributes median_marker_style(const median_look& look) {
    return {{"fill", look.colour}, {"stroke", "white"}, {"stroke-width", "1.5"}};
}

constexpr double clipped_size = 5;

// An arrow up from (x, top): an open head on a stem, drawn with a stroke.
std::string clipped_arrow(double x, double top) {
    const std::string at = svg_number(x, 1) + ',' + svg_number(top + 2, 1);
    return 'M' + svg_number(x - 4, 1) + ',' + svg_number(top + 7, 1) + " L" + at + " L" +
           svg_number(x + 4, 1) + ',' + svg_number(top + 7, 1) + " M" + at + " V" +
           svg_number(top + 2 * clipped_size + 4, 1);
}

svg_attributes clipped_style(const std::string& colour) {
    return {{"fill", "none"},
            {"stroke", colour},
            {"stroke-width", "2"},
            {"stroke-linecap", "round"},
            {"stroke-linejoin", "round"}};
}

constexpr const char* suspect_colour = "#c62828";

}  // namespace

void write_median(svg_writer& svg, const plot_scale& scale, const std::vector<size_value>& values,
                  const median_look& look) {
    // The wider white casing is drawn first, under the coloured line, so that crossing lines stay
    // apart.
    write_line(svg, scale, values, median_casing_style());
    write_line(svg, scale, values,
               {{"class", "median"},
                {"fill", "none"},
                {"stroke", look.colour},
                {"stroke-width", svg_number(median_width)},
                {"stroke-linejoin", "round"}});
    // Markers come after both lines, so they sit on top.
    for (const size_value& v : values) {
        if (!drawable(v.value)) continue;
        svg.element(svg_tag("path")
                        .set("class", "median-marker")
                        .set("d", marker_path(look.marker, scale.x(v.size), scale.y(v.value),
                                              median_marker_radius))
                        .set(median_marker_style(look)));
    }
}

namespace {

const median_look looks[] = {
    {"#1f5fa8", marker_shape::circle},
    {"#c0392b", marker_shape::square},
    {"#1e8449", marker_shape::triangle},
    {"#8e44ad", marker_shape::diamond},
    {"#b9770e", marker_shape::inverted_triangle},
    {"#444444", marker_shape::circle},
};

}  // namespace

// Looks repeat in a cycle: series 6 takes the first look again.
const median_look& series_look(std::size_t i) { return looks[i % std::size(looks)]; }

void write_median_sample(svg_writer& svg, double x, double y, const median_look& look) {
    svg.element(line(x, y, x + legend_sample_width, y).set(median_casing_style()));
    svg.element(line(x, y, x + legend_sample_width, y)
                    .set("stroke", look.colour)
                    .set("stroke-width", median_width));
    svg.element(path(marker_path(look.marker, x + legend_sample_width / 2, y, median_marker_radius))
                    .set(median_marker_style(look)));
}

void write_clipped(svg_writer& svg, const plot_scale& scale, double size,
                   const std::vector<clipped_value>& values, double label_offset) {
    if (values.empty()) return;
    const double x = scale.x(size);
    double highest = values.front().value;
    bool one_colour = true;
    for (const clipped_value& v : values) {
        highest = std::max(highest, v.value);
        one_colour = one_colour && v.colour == values.front().colour;
    }
    svg.open(svg_tag("g").set("class", "clipped"));
    // The arrows sit side by side, 2 × clipped_size apart and centred on the size's x; three
    // values put them at x − 10, x and x + 10. The label shows the highest value, and takes the
    // arrows' colour only when they all share one.
    const double first = x - clipped_size * static_cast<double>(values.size() - 1);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double at = first + 2 * clipped_size * static_cast<double>(i);
        svg.element(path(clipped_arrow(at, scale.frame.top)).set(clipped_style(values[i].colour)));
        if (values[i].suspect) {
            // The suspect ring sits on the arrow's stem, clipped_size + 2 below the frame's top.
            svg.element(dot(at, scale.frame.top + clipped_size + 2, suspect_ring_radius)
                            .set("class", "suspect")
                            .set(suspect_ring_style()));
        }
    }
    svg.element(centred_text(x, scale.frame.top - 5 - label_offset, 10)
                    .set("fill", one_colour ? values.front().colour : text_colour),
                speedup_text(highest));
    svg.close("g");
}

void write_clipped_sample(svg_writer& svg, double x, double y) {
    // The arrow spans from 2 to 14 px below its top, so raising the top by clipped_size + 2 makes
    // it run from 5 above y to 7 below.
    svg.element(path(clipped_arrow(x + legend_sample_width / 2, y - clipped_size - 2))
                    .set(clipped_style("#555")));
}

svg_attributes noise_band_style() { return {{"fill", "#d6d6d6"}}; }

void write_no_change(svg_writer& svg, const plot_frame& frame, bool band, double top_y,
                     double zero_y, double bottom_y) {
    // The band is drawn before the zero line, so the line stays visible on top of it.
    if (band) {
        svg.element(svg_tag("rect")
                        .set("class", "noise-band")
                        .set(noise_band_style())
                        .at("x", frame.left)
                        .at("y", top_y)
                        .at("width", frame.right - frame.left)
                        .at("height", bottom_y - top_y));
    }
    svg.element(line(frame.left, zero_y, frame.right, zero_y)
                    .set("class", "no-change")
                    .set("stroke", "#555")
                    .set("stroke-width", 1.0));
}

svg_attributes suspect_ring_style() {
    return {{"fill", "none"}, {"stroke", suspect_colour}, {"stroke-width", "1.5"}};
}

void write_suspect_sample(svg_writer& svg, double x, double y) {
    svg.element(dot(x + legend_sample_width / 2, y, suspect_ring_radius).set(suspect_ring_style()));
}

std::string suspect_legend_text() {
    // The ratio in the text comes from slow_time_ratio, so the legend follows that threshold.
    return "suspect: a time over " + svg_number(slow_time_ratio) +
           " \u00D7 the others' median, or a speedup above the ideal beyond the log's noise";
}

void write_strip_label(svg_writer& svg, const plot_frame& frame, double y,
                       const std::string& label) {
    // Right-aligned 8 px left of the frame, and lowered 3.5 px so that the small text centres on
    // y.
    svg.element(svg_tag("text")
                    .set("class", "strip-label")
                    .set("x", frame.left - 8)
                    .at("y", y + 3.5)
                    .set("text-anchor", "end")
                    .set("font-size", 10.0)
                    .set("fill", "#555"),
                label);
}

plot_legend::plot_legend(svg_writer& svg, const plot_frame& frame)
    : svg_(svg), left_(legend_left), right_(frame.width - 8), y_(frame.top + 8) {
    svg_.open(svg_tag("g")
                  .set("class", "legend")
                  .set("font-size", legend_font_size)
                  .set("fill", text_colour));
}

// Closes the group the constructor opened, so rows must be written while the legend lives, and it
// must end before any enclosing element is closed.
plot_legend::~plot_legend() { svg_.close("g"); }

// The width to the right of the sample column: the sample's width plus an 8 px gap.
double plot_legend::text_room() const { return right_ - (left_ + legend_sample_width + 8); }

// Returns the current row's y without moving on.
double plot_legend::next_row() { return y_; }

double canvas_height(const plot_frame& frame, double legend_end) {
    // Leaves 12 px under the legend, rounded up to a whole pixel, and never drops below the
    // frame's height.
    return std::max(frame.height, std::ceil(legend_end + 12));
}

void plot_legend::write_lines(const std::vector<std::string>& lines) {
    // Wrapped at blanks: each line takes the words that fit.
    std::vector<std::string> wrapped;
    for (const std::string& text : lines) {
        std::string current;
        std::size_t at = 0;
        // The test is <= so that the last word, ending at the text's end, is taken too. An empty
        // text yields one empty line.
        while (at <= text.size()) {
            const std::size_t blank = std::min(text.find(' ', at), text.size());
            // Each word is shortened first, so a single word wider than the room still fits on a
            // line of its own.
            const std::string word = shortened(std::string_view(text).substr(at, blank - at),
                                               text_room(), legend_font_size);
            if (current.empty()) {
                current = word;
            } else if (text_width(current, legend_font_size) +
                           text_width(' ' + word, legend_font_size) >
                       text_room()) {
                wrapped.push_back(current);
                current = word;
            } else {
                current += ' ';
                current += word;
            }
            at = blank + 1;
        }
        wrapped.push_back(current);
    }
    for (std::size_t i = 0; i < wrapped.size(); ++i) {
        svg_.element(svg_tag("text")
                         .set("x", left_ + legend_sample_width + 8)
                         .at("y", y_ + 4 + 15 * static_cast<double>(i)),
                     wrapped[i]);
    }
    // Lines within an entry are 15 px apart, and the next entry starts 22 px after this one's last
    // line; three wrapped lines move y down by 52.
    y_ += 22 + 15 * static_cast<double>(wrapped.size() - 1);
}
