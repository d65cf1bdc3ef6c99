#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The charts' SVG, written an element a line.

// A number as the charts write it, the same in every locale: the shortest
// form that reads back as the same value ("80", "3.5"), or fixed with the
// given decimals ("80.0"), which positions use.
std::string svg_number(double value);
std::string svg_number(double value, int decimals);

// Attributes set together, such as a line's style: name and written value.
using svg_attributes = std::vector<std::pair<std::string, std::string>>;

// An element's start: its name and its attributes, in the order set. Text
// values are escaped, so a file name is safe in them.
class svg_tag {
public:
    explicit svg_tag(std::string_view name);

    svg_tag& set(std::string_view attribute, std::string_view value);
    svg_tag& set(std::string_view attribute, const char* value) {
        return set(attribute, std::string_view(value));
    }
    svg_tag& set(std::string_view attribute, double value);  // svg_number(value)
    svg_tag& set(const svg_attributes& attributes);
    // A position, at a tenth of a pixel.
    svg_tag& at(std::string_view attribute, double position);

    const std::string& name() const { return name_; }
    const std::string& start() const { return start_; }

private:
    std::string name_;
    std::string start_;  // "<name a=\"1\"", unclosed
};

// Writes elements to a stream, one a line.
class svg_writer {
public:
    explicit svg_writer(std::ostream& out) : out_(out) {}

    void element(const svg_tag& tag);                         // <name .../>
    void element(const svg_tag& tag, std::string_view text);  // <name ...>text</name>, escaped
    void open(const svg_tag& tag);                            // <name ...>
    void close(std::string_view name);                        // </name>

private:
    std::ostream& out_;
};
