#include "libsortlog/format/quoted_name.h"

#include <cstddef>
#include <utility>

namespace {

// Whether a shell takes the printable character c, at index at of a word, as
// it is: not a blank, not one of its operators, not an assignment's '=',
// not a comment's '#' or a home directory's '~' that starts the word.
bool shell_takes_as_is(char c, std::size_t at) {
    if (c == '#' || c == '~') return at != 0;
    return std::string_view(" !\"$&'()*;<=>?[\\^`|").find(c) == std::string_view::npos;
}

// Unicode's format controls, which reorder or hide what follows them on a
// line: the bidirectional marks, embeddings, overrides and isolates, the
// invisible joiners and separators; and the two code points the reports
// mark a name with (name_span), which no name may forge.
constexpr std::pair<unsigned long, unsigned long> format_controls[] = {
    {0x00ad, 0x00ad}, {0x061c, 0x061c}, {0x180e, 0x180e}, {0x200b, 0x200f},
    {0x2028, 0x202e}, {0x2060, 0x206f}, {0xe000, 0xe001}, {0xfeff, 0xfeff},
    {0xfff9, 0xfffb},
};

// The length of the valid UTF-8 sequence of a printable character at the
// start of text, or 0: a C1 control (U+0080 to U+009F) and a format control
// are controls too.
std::size_t printable_sequence(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byte(0);
    std::size_t length = 0;
    unsigned long code = 0;
    if (first < 0x80) return first >= 0x20 && first != 0x7f ? 1 : 0;
    if (first >= 0xc2 && first <= 0xdf) {
        length = 2;
        code = first & 0x1fU;
    } else if (first >= 0xe0 && first <= 0xef) {
        length = 3;
        code = first & 0x0fU;
    } else if (first >= 0xf0 && first <= 0xf4) {
        length = 4;
        code = first & 0x07U;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xc0U) != 0x80) return 0;
        code = (code << 6U) | (byte(i) & 0x3fU);
    }
    // Overlong forms, surrogates, beyond U+10FFFF, and the C1 controls.
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    if (overlong || (code >= 0xd800 && code <= 0xdfff) || code > 0x10ffff ||
        (code >= 0x80 && code <= 0x9f)) {
        return 0;
    }
    for (const auto& [first_code, last_code] : format_controls) {
        if (code >= first_code && code <= last_code) return 0;
    }
    return length;
}

// A byte as a shell's $'...' shows it.
std::string escaped(unsigned char c) {
    switch (c) {
        case '\a':
            return "\\a";
        case '\b':
            return "\\b";
        case '\t':
            return "\\t";
        case '\n':
            return "\\n";
        case '\v':
            return "\\v";
        case '\f':
            return "\\f";
        case '\r':
            return "\\r";
        default:
            break;
    }
    std::string octal = "\\";
    octal += static_cast<char>('0' + ((c >> 6U) & 7U));
    octal += static_cast<char>('0' + ((c >> 3U) & 7U));
    octal += static_cast<char>('0' + (c & 7U));
    return octal;
}

}  // namespace

std::string quoted_name(std::string_view name) {
    bool needs_escapes = false;
    bool single_quote = false;
    bool double_quote_special = false;
    for (std::size_t at = 0; at < name.size();) {
        const std::size_t length = printable_sequence(name.substr(at));
        if (length == 0) {
            needs_escapes = true;
            ++at;
            continue;
        }
        if (name[at] == '\'') single_quote = true;
        if (std::string_view("\"$`\\!").find(name[at]) != std::string_view::npos) {
            double_quote_special = true;
        }
        at += length;
    }
    if (single_quote && !needs_escapes && !double_quote_special) {
        return "\"" + std::string(name) + "\"";
    }

    // Single quotes, each single quote as '\'' and each run of bytes that
    // must be escaped as '$'...'' between them.
    std::string result = "'";
    for (std::size_t at = 0; at < name.size();) {
        const std::size_t length = printable_sequence(name.substr(at));
        if (length == 0) {
            result += "'$'";
            while (at < name.size() && printable_sequence(name.substr(at)) == 0) {
                result += escaped(static_cast<unsigned char>(name[at]));
                ++at;
            }
            result += "''";
            continue;
        }
        if (name[at] == '\'') {
            result += "'\\''";
        } else {
            result.append(name, at, length);
        }
        at += length;
    }
    result += '\'';
    // A name that ends in escapes closes with them: 'a'$'\n', not 'a'$'\n'''.
    if (result.size() > 3 && result.compare(result.size() - 3, 3, "'''") == 0) {
        result.resize(result.size() - 2);
    }
    return result;
}

std::string name_span(std::string_view name) {
    return std::string(name_start) + quoted_name(name) + std::string(name_end);
}

std::string render_names(std::string_view text,
                         const std::function<std::string(std::string_view, bool)>& render) {
    std::string result;
    while (!text.empty()) {
        const std::size_t start = text.find(name_start);
        const std::size_t end =
            start == std::string_view::npos ? start : text.find(name_end, start + name_start.size());
        if (end == std::string_view::npos) {
            result += render(text, false);
            break;
        }
        if (start > 0) result += render(text.substr(0, start), false);
        result += render(text.substr(start + name_start.size(), end - start - name_start.size()),
                         true);
        text.remove_prefix(end + name_end.size());
    }
    return result;
}

std::string unmarked(std::string_view text) {
    return render_names(text, [](std::string_view part, bool) { return std::string(part); });
}

std::string name_as_needed(std::string_view name) {
    if (name.empty()) return quoted_name(name);
    for (std::size_t at = 0; at < name.size();) {
        const std::size_t length = printable_sequence(name.substr(at));
        if (length == 0 || (length == 1 && !shell_takes_as_is(name[at], at))) {
            return quoted_name(name);
        }
        at += length;
    }
    return std::string(name);
}
