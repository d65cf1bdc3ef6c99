// The log reader's own conversion of %f text to a double, held against exact
// decimal expansions of values halfway between two doubles and against the C
// library's strtod (the program never sets a locale, so strtod reads in the C
// locale here).

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "libsortlog/format/read_fixed.h"

namespace {

constexpr auto no_match = std::string_view::npos;

// The same bits, so that -0.0 differs from 0.0 and a NaN equals itself.
std::uint64_t bits_of(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

double from_bits(std::uint64_t bits) {
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// What the reader must give for text that is one decimal number: strtod's
// value, or no number where that is out of the double's range (strtod's
// infinity, or its zero for digits that are not all zero).
struct expectation {
    bool matches = false;
    double value = 0;
};

expectation as_strtod_reads(const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    const bool nonzero_digit = text.find_first_of("123456789") != std::string::npos;
    if (std::isinf(value) || (value == 0 && nonzero_digit)) return {};
    return {true, value};
}

// Reads text as one whole number, and compares with strtod.
void expect_read_as_strtod(const std::string& text) {
    const expectation expected = as_strtod_reads(text);
    double value = -12345;
    const std::size_t end = read_fixed(text, 0, value);
    if (!expected.matches) {
        EXPECT_EQ(end, no_match) << text << " read as " << value;
        return;
    }
    EXPECT_EQ(end, text.size()) << text;
    EXPECT_EQ(bits_of(value), bits_of(expected.value))
        << text << "\n read as " << value << ", strtod " << expected.value;
}

// ---- exact decimals -------------------------------------------------------

// A decimal integer, most significant digit first, times a small factor.
void multiply(std::string& digits, std::uint64_t factor) {
    std::uint64_t carry = 0;
    for (auto d = digits.rbegin(); d != digits.rend(); ++d) {
        const std::uint64_t product = static_cast<std::uint64_t>(*d - '0') * factor + carry;
        *d = static_cast<char>('0' + product % 10);
        carry = product / 10;
    }
    for (; carry != 0; carry /= 10)
        digits.insert(digits.begin(), static_cast<char>('0' + carry % 10));
}

// The exact decimal of n x 2^exponent, as %f would print it with every digit.
std::string exact_decimal(std::uint64_t n, int exponent) {
    std::string digits = std::to_string(n);
    for (int e = exponent; e > 0; e -= std::min(e, 30)) {
        multiply(digits, std::uint64_t{1} << std::min(e, 30));
    }
    if (exponent >= 0) return digits;
    // n x 2^-k = n x 5^k / 10^k.
    for (int k = -exponent; k > 0; k -= std::min(k, 13)) {
        std::uint64_t power = 1;
        for (int i = 0; i < std::min(k, 13); ++i) power *= 5;
        multiply(digits, power);
    }
    const std::size_t decimals = static_cast<std::size_t>(-exponent);
    if (digits.size() <= decimals) digits.insert(0, decimals + 1 - digits.size(), '0');
    digits.insert(digits.size() - decimals, ".");
    return digits;
}

// A positive finite x as n x 2^exponent, n an integer and 2^exponent the gap to
// the next double up.
void split(double x, std::uint64_t& n, int& exponent) {
    int binary_exponent = 0;
    std::frexp(x, &binary_exponent);
    exponent = x == 0 ? -1074 : std::max(binary_exponent - 53, -1074);
    n = static_cast<std::uint64_t>(std::ldexp(x, -exponent));
}

struct halfway {
    std::string exact;  // halfway between x and the next double up
    std::string above;  // a little more
    std::string below;  // a little less
};

halfway halfway_above(double x) {
    std::uint64_t n = 0;
    int exponent = 0;
    split(x, n, exponent);
    halfway h;
    h.exact = exact_decimal(2 * n + 1, exponent - 1);
    if (h.exact.find('.') == std::string::npos) {
        h.above = h.exact + ".000000000000000000001";
        h.below = exact_decimal(2 * n + 1, exponent - 1);
        // One less, with nines after the point, is just below.
        std::size_t last = h.below.size() - 1;
        while (h.below[last] == '0') h.below[last--] = '9';
        --h.below[last];
        h.below += ".999999999999999999999";
    } else {
        // A fraction halfway between doubles ends in 5.
        h.above = h.exact + "0000000000000000000001";
        h.below = h.exact.substr(0, h.exact.size() - 1) + "4999999999999999999999";
    }
    return h;
}

double read_whole(const std::string& text, std::size_t& end) {
    double value = -12345;
    end = read_fixed(text, 0, value);
    return value;
}

// Ties go to the even neighbour, the one whose last bit is 0. Held against the
// exact values, not strtod: MinGW-w64's strtod reads 1.5 times the smallest
// subnormal as the smallest normal double.
TEST(read_fixed, rounds_halfway_and_near_halfway_values_to_the_nearest_even) {
    const double cases[] = {
        1.0,
        0.1,
        2.5,
        1e22,
        9007199254740992.0,  // 2^53
        0.000001,
        123.456789,
        1e300,
        DBL_MAX / 2,
        DBL_MIN,      // the smallest normal
        DBL_MIN / 4,  // below the normal range
        std::numeric_limits<double>::denorm_min(),
        std::nextafter(DBL_MIN, 0.0),  // the largest subnormal
    };
    std::mt19937_64 random(20260131);
    std::vector<double> values(std::begin(cases), std::end(cases));
    for (int i = 0; i < 300; ++i) {
        // Positive finite doubles of every magnitude.
        values.push_back(from_bits(random() % 0x7FEFFFFFFFFFFFFFull + 1));
    }
    for (const double x : values) {
        const double up = std::nextafter(x, DBL_MAX);
        std::uint64_t n = 0;
        int exponent = 0;
        split(x, n, exponent);
        const double even = n % 2 == 0 ? x : up;
        const halfway h = halfway_above(x);
        char traced[64];
        std::snprintf(traced, sizeof traced, "halfway above %a", x);
        SCOPED_TRACE(traced);
        std::size_t end = 0;
        EXPECT_EQ(bits_of(read_whole(h.exact, end)), bits_of(even));
        EXPECT_EQ(end, h.exact.size());
        EXPECT_EQ(bits_of(read_whole(h.above, end)), bits_of(up));
        EXPECT_EQ(bits_of(read_whole(h.below, end)), bits_of(x));
    }
}

// At the ends of the range: halfway between the largest double and the next
// power of two rounds up, beyond the double; halfway between zero and the
// smallest subnormal rounds to zero. Either is no number, as for from_chars.
TEST(read_fixed, refuses_values_beyond_the_doubles_range) {
    const halfway top = halfway_above(DBL_MAX);
    const halfway bottom = halfway_above(0.0);
    const std::string tiny = "0." + std::string(400, '0') + "1";
    const std::string huge = "1" + std::string(309, '0');
    for (const std::string& text :
         {top.exact, top.above, bottom.exact, bottom.below, tiny, huge, "-" + huge, "-" + tiny}) {
        double value = 7;
        EXPECT_EQ(read_fixed(text, 0, value), no_match) << text;
        EXPECT_EQ(value, 7) << text;
        expect_read_as_strtod(text);
    }
    std::size_t end = 0;
    EXPECT_EQ(read_whole(top.below, end), DBL_MAX);
    EXPECT_EQ(read_whole(bottom.above, end), std::numeric_limits<double>::denorm_min());
    // Zero itself, in any length, is a number.
    EXPECT_EQ(bits_of(read_whole("0." + std::string(400, '0'), end)), bits_of(0.0));
    EXPECT_EQ(bits_of(read_whole("-0.000000", end)), bits_of(-0.0));
}

// Whatever double printf's %f is given, the text reads back as strtod reads
// it: every magnitude (up to 309 digits before the point), each sign.
TEST(read_fixed, reads_every_f_text_printf_writes_as_strtod_does) {
    std::mt19937_64 random(7);
    std::vector<double> values = {0.0,       -0.0,      DBL_MAX, -DBL_MAX, DBL_MIN,
                                  0.0000005, 0.0000015, 2.5e-7,  0.953665, 1.856716};
    for (int i = 0; i < 2000; ++i) {
        const double value = from_bits(random());
        if (std::isfinite(value)) values.push_back(value);
        // Times and speedups as the log has them.
        values.push_back(std::ldexp(static_cast<double>(random() % 1000000), -20));
    }
    char text[400];
    for (const double value : values) {
        std::snprintf(text, sizeof text, "%f", value);
        expect_read_as_strtod(text);
    }
}

// Digit strings of every length, with and without a fraction, beyond the 800
// digits the reader keeps too: where the rest of the digits decides.
TEST(read_fixed, reads_random_digit_strings_as_strtod_does) {
    std::mt19937_64 random(42);
    const auto digits = [&random](std::size_t count) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i) text += static_cast<char>('0' + random() % 10);
        return text;
    };
    const std::size_t lengths[] = {0, 1, 2, 15, 16, 17, 19, 20, 23, 40, 300, 320, 790, 820};
    for (int i = 0; i < 3000; ++i) {
        const std::size_t integer = lengths[random() % std::size(lengths)];
        const std::size_t fraction = lengths[random() % std::size(lengths)];
        std::string text = digits(integer);
        if (fraction > 0 || integer == 0) text += "." + digits(fraction == 0 ? 1 : fraction);
        expect_read_as_strtod(text);
        expect_read_as_strtod("-" + text);
    }
    // Past 800 digits, a digit that is not 0 decides a value that would
    // otherwise be exactly halfway.
    const std::string half = halfway_above(1.0).exact;  // 1.00000000000000011102...5
    const std::string padded = half + std::string(900, '0');
    for (const std::string& text : {padded, padded + "1", padded + "0"})
        expect_read_as_strtod(text);
}

struct text_case {
    const char* text;
    std::size_t end;  // npos: no number
    double value;
};

// The text from_chars takes for a double in fixed notation, and no more.
TEST(read_fixed, takes_what_from_chars_takes_and_no_more) {
    const double inf = std::numeric_limits<double>::infinity();
    const text_case cases[] = {
        {"12.5 ", 4, 12.5},  {"12.", 3, 12},     {".5", 2, 0.5},        {"-.5x", 3, -0.5},
        {"007", 3, 7},       {"1e5", 1, 1},      {"1..2", 2, 1},        {"0x10", 1, 0},
        {"inf", 3, inf},     {"-INF", 4, -inf},  {"Infinity!", 8, inf}, {"infinit", 3, inf},
        {".", no_match, 0},  {"-", no_match, 0}, {"+1", no_match, 0},   {" 1", no_match, 0},
        {"-.", no_match, 0}, {"", no_match, 0},  {"in", no_match, 0},   {"na", no_match, 0},
    };
    for (const text_case& c : cases) {
        double value = 0;
        EXPECT_EQ(read_fixed(c.text, 0, value), c.end) << c.text;
        if (c.end != no_match) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
    struct nan_case {
        const char* text;
        std::size_t end;
        bool negative;
    };
    const nan_case nans[] = {{"nan", 3, false},       {"-nan", 4, true},      {"NaN(", 3, false},
                             {"nan(0x_1)", 9, false}, {"nan(a-b)", 3, false}, {"-NAN()", 6, true}};
    for (const nan_case& c : nans) {
        double value = 0;
        EXPECT_EQ(read_fixed(c.text, 0, value), c.end) << c.text;
        EXPECT_TRUE(std::isnan(value)) << c.text;
        EXPECT_EQ(std::signbit(value), c.negative) << c.text;
    }
    // From a position within the text, and from its end.
    double value = 0;
    EXPECT_EQ(read_fixed("t = 0.25 s", 4, value), 8u);
    EXPECT_EQ(value, 0.25);
    EXPECT_EQ(read_fixed("0.25", 4, value), no_match);
}

}  // namespace
