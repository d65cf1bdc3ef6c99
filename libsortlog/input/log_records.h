#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

// Reads the log back. It matches the text against the very fprintf forms of
// record_forms.h that the log report writes with, so a change to a record's
// text changes the reader with it.

// The values read by one form, in the order they appear, %d and %f apart.
struct form_fields {
    std::array<int, 2> integers{};
    std::array<double, 4> reals{};
    std::size_t integer_count = 0;
    std::size_t real_count = 0;
};

// Matches the fprintf form at text[at...]: literal characters must be equal,
// %d reads what fprintf prints for an int and %f what it prints for a double
// (digits with a fraction, "inf" or "nan", each possibly signed), %% is a '%'.
// A newline of the form also matches CR LF.
// Returns the position just past the match, or std::string_view::npos when
// the text does not follow the form (or the form has a conversion it does not
// know, or more fields than form_fields holds).
std::size_t match_form(std::string_view form, std::string_view text, std::size_t at,
                       form_fields& fields);

enum class record_kind : std::uint8_t { passed, serial_failure, parallel_failure };

// One record of either program. Failure records carry no size: size is 0 and
// the times are 0; a passing record has location 0. A large log holds
// hundreds of thousands of these, so the members are ordered to leave no
// padding but the tail's.
struct log_record {
    long long line = 0;  // 1-based line of the record's "Size" or "Error" text
    double sequential_seconds = 0.0;
    double parallel_seconds = 0.0;
    double speedup = 0.0;
    int size = 0;
    int location = 0;
    record_kind kind = record_kind::passed;
};

// A stretch of text, between records, that is no record; lines are 1-based
// and inclusive. Blank stretches (the newline an editor adds at the end) are
// not reported.
struct unreadable_text {
    long long first_line = 0;
    long long last_line = 0;
    // The log's last record, cut inside its last number: printf writes six
    // decimals, so fewer at the very end of the log are a write cut short,
    // not a value (1.85 of 1.856716).
    bool cut_off = false;
};

struct log_contents {
    std::vector<log_record> records;
    std::vector<unreadable_text> unreadable;
};

// Every record of the text in order. Text that matches no form is passed
// over up to the next point where a record starts, and noted.
log_contents read_log_records(std::string_view text);

// Where the log's text comes from, piece by piece: puts up to room bytes at
// into and says how many; 0 at the end of the text.
using text_source = std::function<std::size_t(char* into, std::size_t room)>;

// What reading finds, in file order.
struct record_sink {
    std::function<void(const log_record&)> record;
    std::function<void(const unreadable_text&)> unreadable;
};

// As read_log_records(text), on text that comes in pieces: a large log is
// never held whole, only the little around the record being read.
void read_log_records(const text_source& source, const record_sink& sink);
