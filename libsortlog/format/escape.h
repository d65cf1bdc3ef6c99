#pragma once

#include <string>
#include <string_view>

// File names written into the JSON export, the SVG chart, Markdown and HTML. A file name is
// any bytes; both formats need valid UTF-8, so a byte that starts no valid
// UTF-8 sequence becomes U+FFFD, the replacement character.

// The text as a JSON string, quotes included.
std::string json_string(std::string_view text);

// The text as XML character data, safe in an element and in an attribute.
std::string xml_text(std::string_view text);

// The text as Markdown that shows it as it is, in a paragraph and in a table
// cell (GitHub's and CommonMark's): what would start emphasis, code, a link,
// a heading, a list, a cell's end or HTML is escaped, and a line break or
// other control character becomes a blank.
std::string markdown_text(std::string_view text);

// The text as one CSV field (RFC 4180): in double quotes, its own doubled,
// where it holds a comma, a quote or a line break; else as it is.
std::string csv_text(std::string_view text);
