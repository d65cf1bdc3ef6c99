#pragma once

#include <string>
#include <string_view>

// File names written into the JSON export and the SVG chart. A file name is
// any bytes; both formats need valid UTF-8, so a byte that starts no valid
// UTF-8 sequence becomes U+FFFD, the replacement character.

// The text as a JSON string, quotes included.
std::string json_string(std::string_view text);

// The text as XML character data, safe in an element and in an attribute.
std::string xml_text(std::string_view text);
