/*
 * Reads a file of JSON lines, one run_conditions_record per line. json_reader is a cursor over one
 * line that checks the grammar strictly but keeps only strings, numbers and validity.
 * parse_run_record walks the top object's members: it takes the fields it knows when their values
 * have the expected type, and checks and passes over the rest. read_run_records feeds each
 * non-blank line of a stream to it, tags records with their line numbers and lists the lines that
 * did not parse.
 */
#include "libsortlog/input/run_records.h"

#include <cctype>
#include <cmath>
#include <string>

#include "libsortlog/format/read_fixed.h"

namespace {

// A JSON value no deeper than this: a damaged line cannot run the reader's
// stack out.
constexpr int deepest = 32;

// A reader of one JSON text, strict about its grammar (RFC 8259), keeping
// nothing but what the caller takes from the top object's fields.
class json_reader {
public:
    explicit json_reader(std::string_view text) : text_(text) {}

    void skip_space() {
        while (at_ < text_.size() &&
               (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r')) {
            ++at_;
        }
    }
    bool at_end() const { return at_ == text_.size(); }
    // Skips whitespace first, then takes c only if it is next. On a mismatch the position stays
    // past the whitespace.
    bool take(char c) {
        skip_space();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    bool next_is(char c) {
        skip_space();
        return at_ < text_.size() && text_[at_] == c;
    }

    bool next_is_number() {
        skip_space();
        return at_ < text_.size() && (text_[at_] == '-' || (text_[at_] >= '0' && text_[at_] <= '9'));
    }

    // A string's contents, unescaped as far as the caller needs: field names
    // are ASCII, so an escape keeps only its validity.
    bool string(std::string& out) {
        out.clear();
        if (!take('"')) return false;
        while (at_ < text_.size()) {
            const char c = text_[at_++];
            if (c == '"') return true;
            // JSON requires control characters inside a string to be escaped, so a raw one fails
            // the string.
            if (static_cast<unsigned char>(c) < 0x20) return false;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ == text_.size()) return false;
            const char e = text_[at_++];
            // Exactly four hex digits must follow a u escape; the code point is not decoded.
            if (e == 'u') {
                for (int i = 0; i < 4; ++i) {
                    if (at_ == text_.size() || !std::isxdigit(static_cast<unsigned char>(text_[at_]))) {
                        return false;
                    }
                    ++at_;
                }
                out += '?';
            } else if (std::string_view("\"\\/bfnrt").find(e) != std::string_view::npos) {
                // A simple escape keeps the escaped character itself, so a backslash-n becomes the
                // letter n.
                out += e;
            } else {
                return false;
            }
        }
        return false;
    }

    // A number as JSON writes it: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
    bool number(double& value) {
        skip_space();
        const std::size_t start = at_;
        const auto digits = [this] {
            const std::size_t from = at_;
            while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
            return at_ - from;
        };
        if (at_ < text_.size() && text_[at_] == '-') ++at_;
        const std::size_t whole = at_;
        // The whole part needs a digit, and a zero may lead only as its sole digit: "0.5" passes,
        // while "05" and "-" fail. text_[whole] is read only after a digit was found there.
        if (digits() == 0 || (text_[whole] == '0' && at_ - whole > 1)) return false;
        if (at_ < text_.size() && text_[at_] == '.') {
            ++at_;
            // A point needs a digit after it, so "1." fails.
            if (digits() == 0) return false;
        }
        const std::size_t mantissa_end = at_;
        long exponent = 0;
        if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
            ++at_;
            const bool negative = at_ < text_.size() && text_[at_] == '-';
            if (at_ < text_.size() && (text_[at_] == '-' || text_[at_] == '+')) ++at_;
            const std::size_t from = at_;
            if (digits() == 0) return false;
            // Accumulation stops once the exponent reaches 1000, so a long exponent cannot
            // overflow long. "1e99999" stops at 1999, which makes pow infinite and the number
            // fail.
            for (std::size_t i = from; i < at_ && exponent < 1000; ++i) {
                exponent = exponent * 10 + (text_[i] - '0');
            }
            if (negative) exponent = -exponent;
        }
        const std::string_view mantissa = text_.substr(start, mantissa_end - start);
        // The sign, whole part and fraction go to read_fixed, which must take all of them.
        if (read_fixed(mantissa, 0, value) != mantissa.size()) return false;
        // "2.5e3" reads as 2.5 times 1000 = 2500. A large negative exponent gives 0, which passes.
        if (exponent != 0) value *= std::pow(10.0, static_cast<double>(exponent));
        return std::isfinite(value);
    }

    // Any value, checked and passed over.
    bool skip_value(int depth = 0) {
        // Nesting deeper than deepest fails instead of recursing further.
        if (depth > deepest) return false;
        skip_space();
        if (at_ == text_.size()) return false;
        std::string ignored;
        double number_ignored = 0;
        switch (text_[at_]) {
            case '"':
                return string(ignored);
            case '{':
                ++at_;
                if (take('}')) return true;
                do {
                    // Keys must be strings, and a comma must be followed by another member, so a
                    // trailing comma fails.
                    if (!string(ignored) || !take(':') || !skip_value(depth + 1)) return false;
                } while (take(','));
                return take('}');
            case '[':
                ++at_;
                if (take(']')) return true;
                do {
                    if (!skip_value(depth + 1)) return false;
                } while (take(','));
                return take(']');
            default:
                break;
        }
        for (const std::string_view word : {"true", "false", "null"}) {
            // substr stops at the text's end, so a cut word like "tru" does not match. It then
            // falls to number, which fails.
            if (text_.substr(at_, word.size()) == word) {
                at_ += word.size();
                return true;
            }
        }
        return number(number_ignored);
    }

private:
    std::string_view text_;
    std::size_t at_ = 0;
};

// A whole number, at least 0, that fits the type.
template <class whole>
bool count_of(double value, whole& out) {
    // !(value >= 0) also rejects NaN. The value must also be whole and at most 4e9, which is below
    // 2^32.
    if (!(value >= 0) || value != std::floor(value) || value > 4e9) return false;
    out = static_cast<whole>(value);
    return true;
}

}  // namespace

std::optional<run_conditions_record> parse_run_record(std::string_view line) {
    json_reader json(line);
    run_conditions_record record;
    bool has_records = false;
    if (!json.take('{')) return std::nullopt;
    std::string name;
    // An empty object is valid JSON but is rejected below for lacking records.
    if (!json.take('}')) {
        do {
            if (!json.string(name) || !json.take(':')) return std::nullopt;
            double value = 0;
            if (name == "records") {
                // records is the one required field and must be a whole count.
                if (!json.number(value) || !count_of(value, record.records)) return std::nullopt;
                has_records = true;
            } else if (name == "others_cpu") {
                if (!json.number(value) || !(value >= 0)) return std::nullopt;
                record.others_cpu = value;
            } else if (name == "round" && json.next_is_number()) {
                // Any other round leaves it unknown: the record still tells
                // the run's CPUs, and only pairing by round needs it.
                if (!json.number(value)) return std::nullopt;
                // A number that is not a count leaves round 0 without failing the line. A
                // non-number value such as null never reaches this branch and is skipped as an
                // unknown field.
                if (!count_of(value, record.round)) record.round = 0;
            } else if (name == "logical_cpus" && json.next_is_number()) {
                if (!json.number(value)) return std::nullopt;
                if (!count_of(value, record.logical_cpus)) record.logical_cpus = 0;
            } else if (name == "load_before" && json.next_is_number()) {
                if (!json.number(value)) return std::nullopt;
                // A negative load leaves load_before as it was.
                if (value >= 0) record.load_before = value;
            } else if (name == "session" && json.next_is('"')) {
                // Text fields are taken only when the value is a string. string clears its output,
                // so a repeated field keeps the last value.
                if (!json.string(record.session)) return std::nullopt;
            } else if (name == "host" && json.next_is('"')) {
                if (!json.string(record.host)) return std::nullopt;
            } else if (name == "cpu_model" && json.next_is('"')) {
                if (!json.string(record.cpu_model)) return std::nullopt;
            } else if (name == "cpus") {
                // Cleared first, so a repeated cpus field keeps only its last list. Unlike round,
                // any value that is not an array of counts fails the whole line.
                record.cpus.clear();
                if (!json.take('[')) return std::nullopt;
                if (!json.take(']')) {
                    do {
                        unsigned cpu = 0;
                        if (!json.number(value) || !count_of(value, cpu)) return std::nullopt;
                        record.cpus.push_back(cpu);
                    } while (json.take(','));
                    if (!json.take(']')) return std::nullopt;
                }
            } else if (!json.skip_value()) {
                return std::nullopt;
            }
        } while (json.take(','));
        if (!json.take('}')) return std::nullopt;
    }
    json.skip_space();
    // Only whitespace may follow the object, so the CR that getline leaves on a CR LF line passes.
    if (!json.at_end() || !has_records) return std::nullopt;
    return record;
}

run_records_reading read_run_records(std::istream& in) {
    run_records_reading reading;
    std::string line;
    long long number = 0;
    while (std::getline(in, line)) {
        // Blank lines are counted too, so the numbers are the stream's 1-based lines.
        ++number;
        // A line of only spaces, tabs and CR is neither a record nor a skipped line.
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        if (std::optional<run_conditions_record> record = parse_run_record(line)) {
            record->line = number;
            reading.records.push_back(std::move(*record));
        } else {
            reading.skipped_lines.push_back(number);
        }
    }
    return reading;
}
