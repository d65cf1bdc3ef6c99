/*
 * Writes the charts' SVG as text. svg_tag builds an element's opening as one string, escaping each
 * attribute value with xml_text and writing numbers through std::to_chars so that the locale plays
 * no part. svg_writer puts tags on the stream as self-closed elements, elements with text, or
 * separate open and close lines, each ending in a newline. Nesting is the caller's to keep: close
 * takes the name to end.
 */
#include "libsortlog/chart/svg_writer.h"

#include <array>
#include <charconv>
#include <ostream>

#include "libsortlog/format/escape.h"

namespace {

// Character data needs only <, > and & escaped: quotes stay as they are.
std::string character_data(std::string_view text) {
    std::string out;
    // The text is split at each quote; the pieces between quotes are escaped and the quotes are
    // copied raw. For example, "a'<b" becomes xml_text("a"), then ', then xml_text("<b"). Looping
    // up to and including size handles the last piece; quote + 1 then passes the end.
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t quote = std::min(text.find_first_of("'\"", at), text.size());
        out += xml_text(text.substr(at, quote - at));
        if (quote < text.size()) out += text[quote];
        at = quote + 1;
    }
    return out;
}

}  // namespace

std::string svg_number(double value) {
    std::array<char, 32> text{};
    // Without a format, to_chars writes the shortest form that reads back as the same double.
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
    return {text.data(), result.ptr};
}

std::string svg_number(double value, int decimals) {
    // The largest double takes 309 digits before the point.
    std::array<char, 400> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value,
                                      std::chars_format::fixed, decimals);
    return {text.data(), result.ptr};
}

svg_tag::svg_tag(std::string_view name) : name_(name), start_('<' + name_) {}

svg_tag& svg_tag::set(std::string_view attribute, std::string_view value) {
    start_ += ' ';
    start_ += attribute;
    start_ += "=\"";
    start_ += xml_text(value);
    start_ += '"';
    return *this;
}

svg_tag& svg_tag::set(std::string_view attribute, double value) {
    return set(attribute, svg_number(value));
}

svg_tag& svg_tag::set(const svg_attributes& attributes) {
    for (const auto& [attribute, value] : attributes) set(attribute, value);
    return *this;
}

svg_tag& svg_tag::at(std::string_view attribute, double position) {
    // Positions are rounded to a tenth, so 12.345 is written as "12.3".
    return set(attribute, svg_number(position, 1));
}

void svg_writer::element(const svg_tag& tag) { out_ << tag.start() << "/>\n"; }

void svg_writer::element(const svg_tag& tag, std::string_view text) {
    out_ << tag.start() << '>' << character_data(text) << "</" << tag.name() << ">\n";
}

void svg_writer::open(const svg_tag& tag) { out_ << tag.start() << ">\n"; }

void svg_writer::close(std::string_view name) { out_ << "</" << name << ">\n"; }
