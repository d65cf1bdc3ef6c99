#include "libsortlog/format/escape.h"

#include <cstdio>

namespace {

constexpr std::string_view replacement_character = "\xEF\xBF\xBD";

// The length of the valid UTF-8 sequence at text[at], 0 when there is none
// (a stray continuation byte, an overlong form, a surrogate, past U+10FFFF,
// or a sequence cut short).
std::size_t utf8_length(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80;  // the range of the second byte
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
    }
    return length;
}

// The text with each ASCII character appended by escape_ascii, each valid
// multi-byte sequence as it is and each other byte replaced.
template <class ascii_function>
std::string escaped(std::string_view text, ascii_function escape_ascii) {
    std::string out;
    out.reserve(text.size() + 2);
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = utf8_length(text, at);
        if (length == 0) {
            out += replacement_character;
            ++at;
        } else if (length == 1) {
            escape_ascii(out, text[at]);
            ++at;
        } else {
            out += text.substr(at, length);
            at += length;
        }
    }
    return out;
}

// The three characters that start markup in both XML and Markdown (as raw
// HTML), appended as entities; false for any other character.
bool append_markup_entity(std::string& out, char c) {
    switch (c) {
        case '&':
            out += "&amp;";
            return true;
        case '<':
            out += "&lt;";
            return true;
        case '>':
            out += "&gt;";
            return true;
        default:
            return false;
    }
}

}  // namespace

std::string json_string(std::string_view text) {
    return '"' +
           escaped(text,
                   [](std::string& out, char c) {
                       if (c == '"' || c == '\\') {
                           out += '\\';
                           out += c;
                       } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                           char code[8];
                           std::snprintf(code, sizeof code, "\\u%04x",
                                         static_cast<unsigned>(static_cast<unsigned char>(c)));
                           out += code;
                       } else {
                           out += c;
                       }
                   }) +
           '"';
}

std::string xml_text(std::string_view text) {
    return escaped(text, [](std::string& out, char c) {
        if (append_markup_entity(out, c)) return;
        switch (c) {
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                // XML 1.0 allows no control character but tab, line feed and return.
                if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') {
                    out += replacement_character;
                } else {
                    out += c;
                }
        }
    });
}

std::string markdown_text(std::string_view text) {
    std::string plain = escaped(text, [](std::string& out, char c) {
        // As entities: a backslash before them is not taken by every parser.
        if (append_markup_entity(out, c)) return;
        switch (c) {
            case '~':
                out += "&#126;";
                break;
            case '\\':
            case '`':
            case '*':
            case '_':
            case '#':
            case '|':
                out += '\\';
                out += c;
                break;
            default:
                out += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? ' ' : c;
        }
    });
    // A link or an image needs "](", "][" or a definition's "]:": escaping
    // that ']' is enough, and an interval such as [0.97, 1.73] reads as it is.
    std::string safe;
    safe.reserve(plain.size());
    for (std::size_t at = 0; at < plain.size(); ++at) {
        const char next = at + 1 < plain.size() ? plain[at + 1] : ' ';
        if (plain[at] == ']' && (next == '(' || next == '[' || next == ':')) safe += '\\';
        safe += plain[at];
    }
    return safe;
}

std::string csv_text(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string field = "\"";
    for (const char c : text) {
        if (c == '"') field += '"';
        field += c;
    }
    return field + '"';
}
