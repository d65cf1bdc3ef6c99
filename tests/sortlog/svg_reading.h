#pragma once

// Reading back the charts' SVG, an element a line, as the tests look at it.

#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "libsortlog/chart/plot.h"

// The elements of one kind ("<path", "<circle", "<line") and class.
inline std::vector<std::string> elements(const std::string& svg, const std::string& tag,
                                         const std::string& css_class) {
    std::vector<std::string> found;
    std::istringstream lines(svg);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(tag + ' ', 0) == 0 &&
            line.find("class=\"" + css_class + "\"") != std::string::npos) {
            found.push_back(line);
        }
    }
    return found;
}

inline std::string attribute(const std::string& element, const std::string& name) {
    std::smatch m;
    const std::regex pattern(' ' + name + "=\"([^\"]*)\"");
    return std::regex_search(element, m, pattern) ? m[1].str() : "";
}

using svg_point = std::pair<double, double>;

inline svg_point point_of(const std::string& text) {
    const std::size_t comma = text.find(',');
    return {std::stod(text.substr(0, comma)), std::stod(text.substr(comma + 1))};
}

// The pieces of a line's path: each "M" starts one; the points as x, y.
inline std::vector<std::vector<svg_point>> pieces_of(const std::string& d) {
    std::vector<std::vector<svg_point>> pieces;
    std::istringstream in(d);
    for (std::string step; in >> step;) {
        if (step[0] == 'M') pieces.emplace_back();
        pieces.back().push_back(point_of(step.substr(1)));
    }
    return pieces;
}

// The markers of a path of markers: where each is ("M" and its point) and
// its shape (the rest, the same for every marker of one shape and size).
struct svg_marker {
    svg_point at;
    std::string shape;
};
inline std::vector<svg_marker> markers_of(const std::string& d) {
    std::vector<svg_marker> markers;
    for (std::size_t at = d.find('M'); at != std::string::npos;) {
        const std::size_t next = d.find('M', at + 1);
        const std::string one = d.substr(at + 1, next == std::string::npos ? next : next - at - 1);
        const std::size_t blank = one.find(' ');
        markers.push_back({point_of(one.substr(0, blank)), one.substr(blank + 1)});
        at = next;
    }
    return markers;
}

// The frame around the plotting area.
struct svg_area {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};
inline svg_area frame_of(const std::string& svg) {
    const std::vector<std::string> frame = elements(svg, "<rect", "frame");
    if (frame.size() != 1) return {};
    const double left = std::stod(attribute(frame[0], "x"));
    const double top = std::stod(attribute(frame[0], "y"));
    return {left, top, left + std::stod(attribute(frame[0], "width")),
            top + std::stod(attribute(frame[0], "height"))};
}

// A text element as it shows: its text, its baseline's start and end (by the
// width the charts estimate, which is not below any common font's) and its
// font size, from the element or the group around it.
struct svg_text {
    std::string text;
    double left = 0;
    double right = 0;
    double baseline = 0;
    double font_size = 0;
};
inline std::vector<svg_text> texts_of(const std::string& svg) {
    struct inherited {
        double font_size = 16;  // SVG's default
        std::string anchor = "start";
    };
    std::vector<inherited> groups{{}};
    std::vector<svg_text> found;
    std::istringstream lines(svg);
    const std::regex text_element("^<text([^>]*)>(.*)</text>$");
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("</g>", 0) == 0) {
            groups.pop_back();
            continue;
        }
        const auto inherit = [&](const std::string& element) {
            inherited here = groups.back();
            if (const std::string size = attribute(element, "font-size"); !size.empty()) {
                here.font_size = std::stod(size);
            }
            if (const std::string anchor = attribute(element, "text-anchor"); !anchor.empty()) {
                here.anchor = anchor;
            }
            return here;
        };
        if (line.rfind("<g", 0) == 0) {
            groups.push_back(inherit(line));
            continue;
        }
        std::smatch m;
        if (!std::regex_match(line, m, text_element) || !attribute(line, "transform").empty()) {
            continue;
        }
        const inherited style = inherit(line);
        std::string text =
            std::regex_replace(m[2].str(), std::regex("&(lt|gt|amp|quot|apos);"), "_");
        svg_text t;
        t.text = m[2].str();
        t.font_size = style.font_size;
        const double width = text_width(text, t.font_size);
        const double x = std::stod(attribute(line, "x"));
        t.left = style.anchor == "end" ? x - width : style.anchor == "middle" ? x - width / 2 : x;
        t.right = t.left + width;
        t.baseline = std::stod(attribute(line, "y"));
        found.push_back(t);
    }
    return found;
}

inline bool has_text(const std::string& svg, const std::string& text) {
    for (const svg_text& t : texts_of(svg)) {
        if (t.text == text) return true;
    }
    return false;
}

// The texts of the group that starts with tag, joined by blanks: a wrapped
// legend entry reads as one.
inline std::string group_text(const std::string& svg, const std::string& tag) {
    const std::size_t begin = svg.find(tag);
    if (begin == std::string::npos) return "";
    std::string joined;
    for (const svg_text& t : texts_of(svg.substr(begin, svg.find("</g>", begin) - begin))) {
        joined += (joined.empty() ? "" : " ") + t.text;
    }
    return joined;
}
