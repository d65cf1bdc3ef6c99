#include "libsortlog/input/log_records.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <system_error>

#include "common/record_forms.h"

namespace {

constexpr auto no_match = std::string_view::npos;

// Reads the %d field with from_chars, which takes the same text fprintf writes
// (an optional '-', no '+', no leading blanks) and reports overflow instead
// of wrapping.
// ran_out is set when the text ended where more of it could have changed the
// outcome: read in pieces, the reader then waits for the next piece.
std::size_t read_integer(std::string_view text, std::size_t at, int& value, bool& ran_out) {
    const char* const first = text.data() + at;
    const char* const last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, value);
    if (end == last) ran_out = true;
    if (error != std::errc{}) return no_match;
    return at + static_cast<std::size_t>(end - first);
}

// ---- %f text to a double ------------------------------------------------------
// Floating-point from_chars is missing from some C++ libraries (libc++ before
// 20) and strtod follows the locale, so the reader converts %f text itself:
// exactly, as strtod does, rounding to nearest with ties to even.

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_letter_or_digit(char c) {
    return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// Whether text[at...] starts with word, which is lower case, in any case.
bool starts_with_word(std::string_view text, std::size_t at, std::string_view word) {
    if (text.size() - at < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        char c = text[at + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i]) return false;
    }
    return true;
}

// An unsigned integer of any size in 32-bit limbs, least significant first:
// what the exact conversion needs, and no more.
class big_unsigned {
public:
    void multiply_add(std::uint32_t factor, std::uint32_t addend) {
        std::uint64_t carry = addend;
        for (std::uint32_t& limb : limbs_) {
            const std::uint64_t product = std::uint64_t{limb} * factor + carry;
            limb = static_cast<std::uint32_t>(product);
            carry = product >> 32;
        }
        if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
    }

    void multiply_by_power_of_ten(long long exponent) {
        for (; exponent >= 9; exponent -= 9) multiply_add(1000000000, 0);
        for (; exponent > 0; --exponent) multiply_add(10, 0);
    }

    void shift_left(int bits) {
        if (limbs_.empty() || bits == 0) return;
        limbs_.insert(limbs_.begin(), static_cast<std::size_t>(bits / 32), 0);
        const int rest = bits % 32;
        if (rest == 0) return;
        std::uint32_t carry = 0;
        for (std::uint32_t& limb : limbs_) {
            const std::uint32_t next = limb >> (32 - rest);
            limb = (limb << rest) | carry;
            carry = next;
        }
        if (carry != 0) limbs_.push_back(carry);
    }

    void halve() {
        std::uint32_t carry = 0;
        for (std::size_t i = limbs_.size(); i-- > 0;) {
            const std::uint32_t next = limbs_[i] << 31;
            limbs_[i] = (limbs_[i] >> 1) | carry;
            carry = next;
        }
        trim();
    }

    // Requires *this >= other.
    void subtract(const big_unsigned& other) {
        std::int64_t borrow = 0;
        for (std::size_t i = 0; i < limbs_.size(); ++i) {
            std::int64_t difference = std::int64_t{limbs_[i]} - borrow;
            if (i < other.limbs_.size()) difference -= other.limbs_[i];
            borrow = difference < 0 ? 1 : 0;
            limbs_[i] = static_cast<std::uint32_t>(difference + (borrow << 32));
        }
        trim();
    }

    int compare(const big_unsigned& other) const {
        if (limbs_.size() != other.limbs_.size())
            return limbs_.size() < other.limbs_.size() ? -1 : 1;
        for (std::size_t i = limbs_.size(); i-- > 0;) {
            if (limbs_[i] != other.limbs_[i]) return limbs_[i] < other.limbs_[i] ? -1 : 1;
        }
        return 0;
    }

    int bit_length() const {
        if (limbs_.empty()) return 0;
        int bits = static_cast<int>(limbs_.size() - 1) * 32;
        for (std::uint32_t top = limbs_.back(); top != 0; top >>= 1) ++bits;
        return bits;
    }

    bool is_zero() const { return limbs_.empty(); }

private:
    void trim() {
        while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
    }

    std::vector<std::uint32_t> limbs_;
};

// floor(numerator / denominator), which the caller keeps below 2^64, and
// whether anything remains.
std::uint64_t divide(big_unsigned numerator, big_unsigned denominator, bool& remainder) {
    const int shift = numerator.bit_length() - denominator.bit_length();
    std::uint64_t quotient = 0;
    if (shift >= 0) {
        denominator.shift_left(shift);
        for (int bit = shift; bit >= 0; --bit) {
            quotient <<= 1;
            if (numerator.compare(denominator) >= 0) {
                numerator.subtract(denominator);
                quotient |= 1;
            }
            denominator.halve();
        }
    }
    remainder = !numerator.is_zero();
    return quotient;
}

// Digits beyond these cannot change the rounding (a value halfway between
// two doubles has at most 767 significant digits); that any of them is not
// zero is all that counts.
constexpr std::size_t kept_digits = 800;

// Every double's exact decimal lies within these powers of ten: a value below
// 10^-324 rounds to zero, one at 10^309 or above is beyond the largest.
constexpr long long lowest_decimal_position = -323;
constexpr long long highest_decimal_position = 309;

// Up to 15 digits and 10^22 are exact doubles, and one division or
// multiplication of exact doubles rounds correctly.
constexpr double exact_powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The double nearest to digits x 10^exponent (ties to even; sticky: digits
// left out, not all zero, follow), through exact integers: the quotient of
// the value scaled to 63 or 64 bits, and whether a remainder is left.
double nearest_double(std::string_view digits, long long exponent, bool sticky) {
    big_unsigned numerator;
    for (const char d : digits) numerator.multiply_add(10, static_cast<std::uint32_t>(d - '0'));
    big_unsigned denominator;
    denominator.multiply_add(1, 1);
    if (exponent > 0) numerator.multiply_by_power_of_ten(exponent);
    if (exponent < 0) denominator.multiply_by_power_of_ten(-exponent);

    // value = (quotient + remainder) x 2^-scale, quotient in [2^62, 2^64).
    const int scale = 63 - (numerator.bit_length() - denominator.bit_length());
    if (scale > 0) numerator.shift_left(scale);
    if (scale < 0) denominator.shift_left(-scale);
    bool remainder = false;
    const std::uint64_t quotient = divide(numerator, denominator, remainder);
    sticky = sticky || remainder;

    // Bits of the quotient below the double's last: all but 53, or more for a
    // value below the normal range, whose last bit is 2^-1074.
    int bits = 0;
    for (std::uint64_t q = quotient; q != 0; q >>= 1) ++bits;
    const int dropped = std::max(bits - 53, scale - 1074);
    if (dropped > 64) return 0.0;  // below half the smallest double
    const std::uint64_t kept = dropped == 64 ? 0 : quotient >> dropped;
    const std::uint64_t rest =
        dropped == 64 ? quotient : quotient & ((std::uint64_t{1} << dropped) - 1);
    const std::uint64_t half = std::uint64_t{1} << (dropped - 1);
    const bool round_up = rest > half || (rest == half && (sticky || (kept & 1) != 0));
    return std::ldexp(static_cast<double>(kept + (round_up ? 1 : 0)), dropped - scale);
}

}  // namespace

namespace {

// read_fixed, with ran_out as read_integer sets it.
std::size_t read_fixed_in(std::string_view text, std::size_t at, double& value, bool& ran_out) {
    if (at > text.size()) return no_match;
    std::size_t i = at;
    const bool negative = i < text.size() && text[i] == '-';
    if (negative) ++i;
    // "infinity" and "nan(...)" are the longest words: fewer characters left
    // may be the start of one. And digits up to the end may go on.
    if (text.size() - i < 9) ran_out = true;

    if (starts_with_word(text, i, "inf")) {
        i += 3;
        if (starts_with_word(text, i, "inity")) i += 5;
        value = std::copysign(std::numeric_limits<double>::infinity(), negative ? -1.0 : 1.0);
        return i;
    }
    if (starts_with_word(text, i, "nan")) {
        i += 3;
        if (i < text.size() && text[i] == '(') {
            std::size_t close = i + 1;
            while (close < text.size() && is_letter_or_digit(text[close])) ++close;
            if (close == text.size()) ran_out = true;
            if (close < text.size() && text[close] == ')') i = close + 1;
        }
        value = std::copysign(std::numeric_limits<double>::quiet_NaN(), negative ? -1.0 : 1.0);
        return i;
    }

    // Digits, with a fraction or without: "12", "12.", "12.5", ".5".
    const std::size_t integer_begin = i;
    while (i < text.size() && is_digit(text[i])) ++i;
    const std::string_view integer = text.substr(integer_begin, i - integer_begin);
    std::string_view fraction;
    if (i < text.size() && text[i] == '.') {
        std::size_t end = i + 1;
        while (end < text.size() && is_digit(text[end])) ++end;
        fraction = text.substr(i + 1, end - i - 1);
        if (!integer.empty() || !fraction.empty()) i = end;
    }
    if (i == text.size() || (i + 1 == text.size() && text[i] == '.')) ran_out = true;
    if (integer.empty() && fraction.empty()) return no_match;

    // The log's own numbers ("0.000850"): all their digits as one exact
    // integer over an exact power of ten, the same quotient as below.
    if (integer.size() + fraction.size() <= 15 && fraction.size() <= 22) {
        std::uint64_t whole = 0;
        for (const char d : integer) whole = whole * 10 + static_cast<std::uint64_t>(d - '0');
        for (const char d : fraction) whole = whole * 10 + static_cast<std::uint64_t>(d - '0');
        const double magnitude = static_cast<double>(whole) / exact_powers[fraction.size()];
        value = negative ? -magnitude : magnitude;
        return i;
    }

    // value = digits x 10^exponent, digits without leading or trailing zeros.
    std::string digits;
    long long exponent = 0;
    bool sticky = false;
    const auto take = [&](char d, bool in_fraction) {
        if (digits.empty() && d == '0') {
            if (in_fraction) --exponent;
            return;
        }
        if (digits.size() < kept_digits) {
            digits += d;
            if (in_fraction) --exponent;
        } else {
            sticky = sticky || d != '0';
            if (!in_fraction) ++exponent;
        }
    };
    for (const char d : integer) take(d, false);
    for (const char d : fraction) take(d, true);
    while (!digits.empty() && digits.back() == '0') {
        digits.pop_back();
        ++exponent;
    }

    double magnitude = 0.0;
    if (!digits.empty()) {
        // As from_chars: a value out of the double's range is no number.
        const long long position = static_cast<long long>(digits.size()) + exponent;
        if (position < lowest_decimal_position || position > highest_decimal_position) {
            return no_match;
        }
        if (digits.size() <= 15 && exponent >= -22 && exponent <= 22) {
            std::uint64_t integer_value = 0;
            for (const char d : digits)
                integer_value = integer_value * 10 + static_cast<std::uint64_t>(d - '0');
            const double whole = static_cast<double>(integer_value);
            const double power = exact_powers[exponent < 0 ? -exponent : exponent];
            magnitude = exponent < 0 ? whole / power : whole * power;
        } else {
            magnitude = nearest_double(digits, exponent, sticky);
        }
        if (magnitude == 0.0 || std::isinf(magnitude)) return no_match;
    }
    value = negative ? -magnitude : magnitude;
    return i;
}

}  // namespace

std::size_t read_fixed(std::string_view text, std::size_t at, double& value) {
    bool ran_out = false;
    return read_fixed_in(text, at, value, ran_out);
}

namespace {

struct record_form {
    std::string_view form;
    record_kind kind;
};

// Every record either program writes, the passing one first.
constexpr record_form record_forms[] = {
    {result_form, record_kind::passed},
    {velmora_failure_forms.serial, record_kind::serial_failure},
    {velmora_failure_forms.parallel, record_kind::parallel_failure},
    {tessik_failure_forms.serial, record_kind::serial_failure},
    {tessik_failure_forms.parallel, record_kind::parallel_failure},
};

bool is_blank(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// A form cut into what match_form matches one at a time, so that the forms
// read for every record are taken apart once, not at every record.
struct form_piece {
    enum class kind { literal, newline, integer, real, unknown };
    kind what = kind::unknown;
    std::string_view literal;  // for a literal: characters up to a field or a newline
};

std::vector<form_piece> pieces_of(std::string_view form) {
    using kind = form_piece::kind;
    std::vector<form_piece> pieces;
    std::size_t integers = 0;
    std::size_t reals = 0;
    for (std::size_t f = 0; f < form.size(); ++f) {
        if (form[f] == '%') {
            // A conversion it does not know, or more fields than form_fields
            // holds, matches nothing.
            if (++f == form.size()) return {{kind::unknown, {}}};
            if (form[f] == 'd' && integers++ < form_fields{}.integers.size()) {
                pieces.push_back({kind::integer, {}});
                continue;
            }
            if (form[f] == 'f' && reals++ < form_fields{}.reals.size()) {
                pieces.push_back({kind::real, {}});
                continue;
            }
            if (form[f] != '%') return {{kind::unknown, {}}};
            // "%%" goes on as the literal '%'.
        }
        if (form[f] == '\n') {
            pieces.push_back({kind::newline, {}});
            continue;
        }
        std::size_t length = 1;
        while (f + length < form.size() && form[f + length] != '%' && form[f + length] != '\n') {
            ++length;
        }
        pieces.push_back({kind::literal, form.substr(f, length)});
        f += length - 1;
    }
    return pieces;
}

// match_form on a form's pieces, with ran_out as read_integer sets it.
std::size_t match_pieces(const std::vector<form_piece>& pieces, std::string_view text,
                         std::size_t at, form_fields& fields, bool& ran_out) {
    using kind = form_piece::kind;
    fields = form_fields{};
    for (const form_piece& piece : pieces) {
        switch (piece.what) {
            case kind::integer:
                at = read_integer(text, at, fields.integers[fields.integer_count++], ran_out);
                break;
            case kind::real:
                at = read_fixed_in(text, at, fields.reals[fields.real_count++], ran_out);
                break;
            case kind::newline:
                // A log written in text mode on Windows, or saved by a Windows
                // editor, ends its lines in CR LF; it reads exactly like the LF form.
                if (at + 1 == text.size() && text[at] == '\r') ran_out = true;
                if (at + 1 < text.size() && text[at] == '\r' && text[at + 1] == '\n') ++at;
                if (at >= text.size()) ran_out = true;
                if (at >= text.size() || text[at] != '\n') return no_match;
                ++at;
                break;
            case kind::literal: {
                const std::size_t there = std::min(piece.literal.size(), text.size() - at);
                if (text.compare(at, there, piece.literal.substr(0, there)) != 0) return no_match;
                if (there < piece.literal.size()) {
                    ran_out = true;
                    return no_match;
                }
                at += there;
                break;
            }
            case kind::unknown:
                return no_match;
        }
        if (at == no_match) return no_match;
    }
    return at;
}

// How many decimals the number that ends at text[end - 1] has; -1 for one
// that is a word ("inf", "nan").
int decimals_before(std::string_view text, std::size_t end) {
    std::size_t digits_from = end;
    while (digits_from > 0 && is_digit(text[digits_from - 1])) --digits_from;
    if (digits_from > 0 && text[digits_from - 1] == '.') return static_cast<int>(end - digits_from);
    return digits_from < end ? 0 : -1;
}

// The log's records are written with six decimals.
constexpr int written_decimals = 6;

// Reads text as it arrives. Positions are from the start of the whole text;
// the window holds what is not read yet (from base on), and the line
// counter's place is never behind base.
class piecewise_reader {
public:
    piecewise_reader(const text_source& source, const record_sink& sink)
        : source_(source), sink_(sink) {
        for (const record_form& f : record_forms) {
            first_characters_ += f.form.substr(0, 1);
            forms_.push_back({pieces_of(f.form), f.kind});
        }
    }

    void read() {
        std::size_t at = 0;
        form_fields fields;
        while (at < base_ + window_.size() || (!ended_ && more_from(at))) {
            std::size_t end = no_match;
            record_kind kind = record_kind::passed;
            bool retry = false;
            for (const compiled_form& f : forms_) {
                bool ran_out = false;
                end = match_pieces(f.pieces, window_, at - base_, fields, ran_out);
                // More text could make this form match, or stop it matching
                // (a number that goes on): decide only once it is here, or
                // known not to come.
                if (ran_out && !ended_) {
                    more_from(at);
                    retry = true;
                    break;
                }
                if (end != no_match) {
                    kind = f.kind;
                    end += base_;
                    break;
                }
            }
            if (retry) continue;
            if (end == no_match) {
                const std::size_t next = window_.find_first_of(first_characters_, at - base_ + 1);
                const std::size_t skipped_to =
                    next == std::string::npos ? base_ + window_.size() : base_ + next;
                skip(at, skipped_to);
                at = skipped_to;
                continue;
            }
            end_unreadable();
            take(at, end, kind, fields);
            at = end;
        }
        end_unreadable();
    }

private:
    static constexpr std::size_t piece = 1 << 16;

    // Reads the next piece, letting go of the text before at; false at the end.
    bool more_from(std::size_t at) {
        line_of(at);
        window_.erase(0, at - base_);
        base_ = at;
        const std::size_t kept = window_.size();
        window_.resize(kept + piece);
        const std::size_t count = source_(&window_[kept], piece);
        window_.resize(kept + count);
        ended_ = count == 0;
        return !ended_;
    }

    long long line_of(std::size_t position) {
        const char* from = window_.data() + (counted_ - base_);
        const char* const to = window_.data() + (position - base_);
        // memchr leaps over the long stretches between newlines.
        while (from < to) {
            from = static_cast<const char*>(
                std::memchr(from, '\n', static_cast<std::size_t>(to - from)));
            if (from == nullptr) break;
            ++line_;
            ++from;
        }
        counted_ = position;
        return line_;
    }

    // Text from first to end (in the window) that is no record.
    void skip(std::size_t first, std::size_t end) {
        for (std::size_t i = first; i < end; ++i) {
            if (is_blank(window_[i - base_])) continue;
            if (!unreadable_) unreadable_ = unreadable_text{line_of(i), 0, false};
            break;
        }
        for (std::size_t i = end; i > first; --i) {
            if (is_blank(window_[i - 1 - base_])) continue;
            if (unreadable_) unreadable_->last_line = line_of(i - 1);
            break;
        }
    }

    void end_unreadable() {
        if (unreadable_) sink_.unreadable(*unreadable_);
        unreadable_.reset();
    }

    void take(std::size_t at, std::size_t end, record_kind kind, const form_fields& fields) {
        std::size_t text_start = at;
        while (text_start < end && is_blank(window_[text_start - base_])) ++text_start;
        const long long line = line_of(text_start);
        const bool at_the_end = ended_ && end == base_ + window_.size();
        if (kind == record_kind::passed && at_the_end &&
            decimals_before(window_, end - base_) >= 0 &&
            decimals_before(window_, end - base_) < written_decimals) {
            sink_.unreadable({line, line_of(end - 1), true});
            return;
        }
        log_record record;
        record.kind = kind;
        record.line = line;
        if (kind == record_kind::passed) {
            record.size = fields.integers[0];
            record.sequential_seconds = fields.reals[0];
            record.parallel_seconds = fields.reals[1];
            record.speedup = fields.reals[2];
        } else {
            record.location = fields.integers[0];
        }
        sink_.record(record);
    }

    struct compiled_form {
        std::vector<form_piece> pieces;
        record_kind kind;
    };

    const text_source& source_;
    const record_sink& sink_;
    std::vector<compiled_form> forms_;
    // Where a record can start: after damaged text the reader looks for the
    // next record only at these characters.
    std::string first_characters_;
    std::string window_;
    std::size_t base_ = 0;
    bool ended_ = false;
    std::size_t counted_ = 0;
    long long line_ = 1;
    std::optional<unreadable_text> unreadable_;
};

}  // namespace

std::size_t match_form(std::string_view form, std::string_view text, std::size_t at,
                       form_fields& fields) {
    bool ran_out = false;
    return match_pieces(pieces_of(form), text, at, fields, ran_out);
}

void read_log_records(const text_source& source, const record_sink& sink) {
    piecewise_reader(source, sink).read();
}

log_contents read_log_records(std::string_view text) {
    log_contents contents;
    std::size_t given = 0;
    read_log_records(
        [text, &given](char* into, std::size_t room) {
            const std::size_t count = std::min(room, text.size() - given);
            std::copy_n(text.data() + given, count, into);
            given += count;
            return count;
        },
        {[&contents](const log_record& r) { contents.records.push_back(r); },
         [&contents](const unreadable_text& u) { contents.unreadable.push_back(u); }});
    return contents;
}
