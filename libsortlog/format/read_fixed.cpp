#include "libsortlog/format/read_fixed.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

// Floating-point from_chars is missing from some C++ libraries (libc++ before
// 20) and strtod follows the locale, so %f text is converted here: exactly,
// as strtod does, rounding to nearest with ties to even.

namespace {

constexpr auto no_match = std::string_view::npos;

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

std::size_t read_fixed(std::string_view text, std::size_t at, double& value, bool& ran_out) {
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

std::size_t read_fixed(std::string_view text, std::size_t at, double& value) {
    bool ran_out = false;
    return read_fixed(text, at, value, ran_out);
}
