#include "libsortlog/input/log_records.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "common/record_forms.h"
#include "libsortlog/format/read_fixed.h"

namespace {

constexpr auto no_match = std::string_view::npos;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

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
                at = read_fixed(text, at, fields.reals[fields.real_count++], ran_out);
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
        while (at < base_ + size_ || (!ended_ && more_from(at))) {
            std::size_t end = no_match;
            record_kind kind = record_kind::passed;
            bool retry = false;
            for (const compiled_form& f : forms_) {
                bool ran_out = false;
                end = match_pieces(f.pieces, window(), at - base_, fields, ran_out);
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
                const std::size_t next = window().find_first_of(first_characters_, at - base_ + 1);
                const std::size_t skipped_to =
                    next == std::string_view::npos ? base_ + size_ : base_ + next;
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

    std::string_view window() const { return {buffer_.get(), size_}; }

    // Reads the next piece, letting go of the text before at; false at the end.
    // The buffer is allocated without being filled, and grows only when a
    // record outgrows it: the source writes every byte that is read.
    bool more_from(std::size_t at) {
        line_of(at);
        const std::size_t dropped = at - base_;
        size_ -= dropped;
        // Null before the first piece, which the C library's calls may not take.
        if (size_ > 0) std::memmove(buffer_.get(), buffer_.get() + dropped, size_);
        base_ = at;
        if (capacity_ - size_ < piece) {
            const std::size_t grown = std::max(2 * capacity_, size_ + piece);
            std::unique_ptr<char[]> larger(new char[grown]);
            if (size_ > 0) std::memcpy(larger.get(), buffer_.get(), size_);
            buffer_ = std::move(larger);
            capacity_ = grown;
        }
        const std::size_t count = source_(buffer_.get() + size_, piece);
        size_ += count;
        ended_ = count == 0;
        return !ended_;
    }

    long long line_of(std::size_t position) {
        const char* from = buffer_.get() + (counted_ - base_);
        const char* const to = buffer_.get() + (position - base_);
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
            if (is_blank(buffer_[i - base_])) continue;
            if (!unreadable_) unreadable_ = unreadable_text{line_of(i), 0, false};
            break;
        }
        for (std::size_t i = end; i > first; --i) {
            if (is_blank(buffer_[i - 1 - base_])) continue;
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
        while (text_start < end && is_blank(buffer_[text_start - base_])) ++text_start;
        const long long line = line_of(text_start);
        const bool at_the_end = ended_ && end == base_ + size_;
        if (kind == record_kind::passed && at_the_end &&
            decimals_before(window(), end - base_) >= 0 &&
            decimals_before(window(), end - base_) < written_decimals) {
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
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_ = 0;
    std::size_t size_ = 0;  // of the window, from the buffer's start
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
