#pragma once

#include <functional>
#include <string>
#include <string_view>

// File names as messages and headers show them on a terminal, quoted the way
// coreutils quotes them, so that a name cannot move the cursor, retitle or
// recolour the terminal, or forge a line of its own: a control character, or
// a byte that starts no valid UTF-8 sequence, is shown as $'\n' or $'\033',
// and the result can be pasted into a shell to name the same file.

// The name in quotes: 'name' ("name" when it holds a single quote and
// nothing a shell's double quotes would change), as in "cannot read 'name'".
std::string quoted_name(std::string_view name);

// A name in a report's sentence: quoted_name's text between two marks
// (private-use code points, which quoted_name escapes in any name), so that
// each writer can set it apart: the text output shows it as quoted_name
// does, Markdown as a code span (nothing in it makes a link or markup),
// HTML isolated from the text around it (<bdi>).
constexpr std::string_view name_start = "\xEE\x80\x80";  // U+E000
constexpr std::string_view name_end = "\xEE\x80\x81";    // U+E001
std::string name_span(std::string_view name);
// The text with each part rendered by render(part, is_name): the names
// marked by name_span apart from the text around them, without the marks.
std::string render_names(std::string_view text,
                         const std::function<std::string(std::string_view, bool)>& render);
// The text with the names as quoted_name shows them, without their marks.
std::string unmarked(std::string_view text);

// The name as it is when a shell would take it as it is (no blank, no
// character of the shell's own), else as quoted_name quotes it; as in
// "name:12: ...".
std::string name_as_needed(std::string_view name);
