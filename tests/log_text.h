#pragma once

#include <cstdio>
#include <string>

#include "common/record_forms.h"

// Log text as the programs write it, for tests that build logs or check them.

inline std::string passing_record(int n, double sequential_seconds, double parallel_seconds,
                                  double speedup) {
    char text[1200];
    std::snprintf(text, sizeof text, result_form, n, sequential_seconds, parallel_seconds, speedup);
    return text;
}

// A passing record of size n: 0.5 s and 0.25 s, speedup 2.
inline std::string passing_record(int n) { return passing_record(n, 0.5, 0.25, 2.0); }

inline std::string failure_record(const char* form, int location) {
    char text[200];
    std::snprintf(text, sizeof text, form, location);
    return text;
}

// A regular expression for a passing record: size_pattern in place of the
// size, each time as a captured non-negative number with six decimals, and
// speedup_pattern in place of the speedup.
inline std::string passing_record_pattern(const std::string& size_pattern = "(\\d+)",
                                          const std::string& speedup_pattern = "(\\d+\\.\\d{6})") {
    const std::string time_pattern = "(\\d+\\.\\d{6})";
    std::string pattern;
    int reals = 0;
    for (const char* f = result_form; *f != '\0'; ++f) {
        if (f[0] == '%' && f[1] == 'd') {
            pattern += size_pattern;
            ++f;
        } else if (f[0] == '%' && f[1] == 'f') {
            // The times come first, the speedup last.
            pattern += ++reals < 3 ? time_pattern : speedup_pattern;
            ++f;
        } else {
            if (std::string("\\^$.|?*+()[]{}").find(*f) != std::string::npos) pattern += '\\';
            pattern += *f;
        }
    }
    return pattern;
}

// Line ends CR LF, as a log written in text mode on Windows has them.
inline std::string with_crlf(const std::string& text) {
    std::string converted;
    for (const char c : text) {
        if (c == '\n') converted += '\r';
        converted += c;
    }
    return converted;
}

// Everything in the file from its start; leaves the position at the end.
inline std::string text_of(std::FILE* file) {
    std::fflush(file);
    std::rewind(file);
    std::string text;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file))
        text.push_back(static_cast<char>(c));
    std::fseek(file, 0, SEEK_END);
    return text;
}
