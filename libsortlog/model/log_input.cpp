#include "libsortlog/model/log_input.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <ostream>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "common/record_forms.h"
#include "libsortlog/format/quoted_name.h"
#include "libsortlog/io/input_file.h"
#include "libsortlog/input/log_records.h"
#include "libsortlog/input/run_placement.h"
#include "libsortlog/model/suspects.h"

namespace {

// Why the last call failed; EIO where the C library did not say.
int last_error() { return errno != 0 ? errno : EIO; }

// The labels that start the lines of tessik's console, the log's own without
// the value and the blank after it: "Size = ", ..., "Error: Serial sort is
// not correct starting at location ". tessik shows each trial with them, each
// value in the console's default format, rounded to six significant digits,
// which is why the console is not read as a log.
std::vector<std::string> console_labels() {
    std::vector<std::string> labels;
    const auto add_lines = [&labels](std::string_view form) {
        for (std::size_t at = 0; at < form.size();) {
            const std::size_t end = std::min(form.find('\n', at), form.size());
            const std::string_view line = form.substr(at, end - at);
            const std::size_t value = line.find('%');
            if (value != std::string_view::npos) {
                const std::size_t text = line.find_first_not_of(' ');
                labels.emplace_back(line.substr(text, value - text));
            }
            at = end + 1;
        }
    };
    add_lines(result_form);
    add_lines(tessik_failure_forms.serial);
    add_lines(tessik_failure_forms.parallel);
    return labels;
}

// A value as the console prints it: an integer, or a double in the stream's
// default format ("0.000661482", "9e-05", "inf").
bool console_value(std::string_view text) {
    if (!text.empty() && text.front() == '-') text.remove_prefix(1);
    if (text == "inf" || text == "nan") return true;
    bool digit = false;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c != '.' && c != 'e' && c != '+' && c != '-') {
            return false;
        }
    }
    return digit;
}

std::string_view without_blanks_around(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Whether the text, read piece by piece, is a program's console output and
// nothing else: velmora's closing line alone; or tessik's trials, each a
// block of labelled values or a failure line, up to its closing line, which
// follows a failure of the last trial on its line. Only a log that holds no
// record is asked about, so the first line of anything else settles it: a
// file that merely quotes a closing line (a README) is other text.
class console_probe {
public:
    void look_at(std::string_view piece) {
        while (!other_ && !piece.empty()) {
            const std::size_t end = piece.find('\n');
            line_.append(piece.substr(0, end));
            // No console line is this long: no need to keep more of one.
            if (line_.size() > longest_line) other_ = true;
            if (end == std::string_view::npos) return;
            judge_line();
            piece.remove_prefix(end + 1);
        }
    }

    std::optional<program> found() {
        if (!other_) judge_line();
        if (other_ || (!closing_ && !trials_)) return std::nullopt;
        return trials_ || closing_program_ == program::tessik ? program::tessik : program::velmora;
    }

private:
    static constexpr std::size_t longest_line = 256;

    void judge_line() {
        const std::string whole = std::move(line_);
        line_.clear();
        std::string_view line = without_blanks_around(whole);
        if (line.empty()) return;
        if (closing_) {
            other_ = true;
            return;
        }
        for (const program p : {program::velmora, program::tessik}) {
            const std::string_view closing = without_blanks_around(closing_line(p));
            // tessik's closing line follows a failure of the last trial on its line.
            if (line.size() < closing.size() ||
                line.substr(line.size() - closing.size()) != closing) {
                continue;
            }
            if (p == program::velmora && (trials_ || line.size() != closing.size())) break;
            closing_ = true;
            closing_program_ = p;
            line = without_blanks_around(line.substr(0, line.size() - closing.size()));
            if (line.empty()) return;
            break;
        }
        for (const std::string& label : labels_) {
            if (line.substr(0, label.size()) == label && console_value(line.substr(label.size()))) {
                trials_ = true;
                return;
            }
        }
        other_ = true;
    }

    const std::vector<std::string> labels_ = console_labels();
    std::string line_;
    bool other_ = false;    // text that no console holds
    bool trials_ = false;   // tessik's lines of a trial
    bool closing_ = false;  // a closing line, after which nothing but blank lines
    program closing_program_ = program::velmora;
};

// What the first bytes and the line ends of a log that holds no record say
// it is; empty when nothing stands out.
class text_signs {
public:
    void look_at(std::string_view piece) {
        if (start_.size() < 2) start_.append(piece.substr(0, 2 - start_.size()));
        line_feed_ = line_feed_ || piece.find('\n') != std::string_view::npos;
        carriage_return_ = carriage_return_ || piece.find('\r') != std::string_view::npos;
    }

    std::string what_was_found() const {
        if (start_ == "\xFF\xFE" || start_ == "\xFE\xFF") {
            return "it starts with a UTF-16 byte-order mark, and the log is 8-bit text";
        }
        if (carriage_return_ && !line_feed_) {
            return "its lines end in CR alone, and the log's end in LF or CR LF";
        }
        return {};
    }

private:
    std::string start_;
    bool line_feed_ = false;
    bool carriage_return_ = false;
};

// Counts the line ends of the text piece by piece, a CR LF split between
// two pieces included.
class line_ends {
public:
    void look_at(std::string_view piece) {
        for (std::size_t at = piece.find('\n'); at != std::string_view::npos;
             at = piece.find('\n', at + 1)) {
            ++all_;
            if (at > 0 ? piece[at - 1] == '\r' : last_ == '\r') ++crlf_;
        }
        if (!piece.empty()) last_ = piece.back();
    }

    // Most of them are CR LF: the log was written on Windows.
    bool mostly_crlf() const { return 2 * crlf_ > all_; }

private:
    std::size_t all_ = 0;
    std::size_t crlf_ = 0;
    char last_ = '\0';
};

void report_lines(std::ostream& err, const std::string& path, long long first, long long last,
                  const std::string& what) {
    err << "sortlog: " << name_in_line(path) << ':' << first;
    if (last != first) err << '-' << last;
    err << ": " << what << '\n';
}

}  // namespace

std::string shown_name(const std::string& path) {
    return path == standard_input_name ? "(standard input)" : path;
}

std::string quoted_log_name(const std::string& path) { return quoted_name(shown_name(path)); }

std::string name_in_line(const std::string& path) {
    return path == standard_input_name ? shown_name(path) : name_as_needed(path);
}

std::string no_record_reason(const log_reading& reading) {
    if (reading.console) {
        const std::string name = program_name(*reading.console);
        return ": it is " + name + "'s console output; the log is '" + log_file_name +
               "' in the directory " + name + " ran in";
    }
    return reading.found.empty() ? "" : ": " + reading.found;
}

std::string name_split_at_spaces(const std::vector<std::string>& paths, std::size_t unreadable) {
    for (std::size_t parts = 2; parts <= paths.size(); ++parts) {
        const std::size_t first_start = unreadable + 1 >= parts ? unreadable + 1 - parts : 0;
        for (std::size_t start = first_start; start <= unreadable && start + parts <= paths.size();
             ++start) {
            std::string joined = paths[start];
            for (std::size_t i = start + 1; i < start + parts; ++i) joined += ' ' + paths[i];
            std::error_code ignored;
            if (std::filesystem::is_regular_file(joined, ignored)) return joined;
        }
    }
    return {};
}

log_reading load_log(const std::string& path, const std::vector<int>& sizes, std::ostream& err,
                     log_samples& samples, const sample_rules& rules, const std::string& role) {
    const auto cannot_read = [&](const std::string& why) {
        err << "sortlog: cannot read " << role << quoted_log_name(path) << ": " << why << '\n';
        return log_reading{};
    };
    input_file log;
    open_input_file(path, log, [&] {
        err << "sortlog: waiting for a writer to " << (role.empty() ? "the log " : role)
            << quoted_log_name(path) << '\n';
        err.flush();
    });
    if (!log.type_refusal.empty()) return cannot_read("it is " + log.type_refusal + ", not a log");
    if (log.error != 0) {
        cannot_read(std::strerror(log.error));
        // A newcomer's first run, before any benchmark: say where a log comes from.
        if (log.error == ENOENT && path == log_file_name) {
            err << "sortlog: " << program_name(program::velmora) << " and "
                << program_name(program::tessik) << " write '" << log_file_name
                << "' in the directory they run in: run one of them here, or name the log "
                   "(sortlog PATH)\n";
        }
        // A run's directory named for its log, as sortrun makes them.
        if (log.error == EISDIR) {
            // Joined by the user's own separator, or by '/', which Windows
            // takes too: path's operator/ would write a Windows one there.
            const bool ends_in_separator =
                !path.empty() && (path.back() == '/' || path.back() == '\\');
            const std::string inside = path + (ends_in_separator ? "" : "/") + log_file_name;
            std::error_code ignored;
            if (std::filesystem::is_regular_file(inside, ignored)) {
                err << "sortlog: the log in it is " << quoted_name(inside) << ": sortlog "
                    << (role.empty() ? "" : "--compare ") << quoted_name(inside) << '\n';
            }
        }
        return log_reading{};
    }

    // Problems in file order, like a compiler's.
    struct note {
        long long first_line;
        long long last_line;
        std::string what;
    };
    std::vector<note> notes;
    log_reading reading{true, std::nullopt, {}};
    bool any_record = false;
    console_probe console;
    text_signs signs;
    line_ends ends;
    int error = 0;
    try {
        // The records go straight into the samples: the log's text, its
        // records and its runs are never held whole.
        samples = empty_samples(sizes, rules);
        if (log.size) reserve_for_log_bytes(samples, *log.size);
        run_placer placer(sizes);
        const text_source source = [&](char* into, std::size_t room) -> std::size_t {
            errno = 0;
            const std::size_t count = std::fread(into, 1, room, log.file);
            if (count == 0 && std::ferror(log.file) != 0) error = last_error();
            ends.look_at({into, count});
            if (!any_record) {
                console.look_at({into, count});
                signs.look_at({into, count});
            }
            return count;
        };
        const record_sink sink{
            [&](const log_record& record) {
                any_record = true;
                const placement where = placer.place(record);
                if (where.placed) {
                    add_entry(samples, where.run, where.position, record);
                } else if (!sizes.empty()) {
                    notes.push_back({record.line, record.line,
                                     "size " + std::to_string(record.size) +
                                         " is not one of the series; skipped"});
                }
            },
            [&](const unreadable_text& u) {
                placer.text_skipped();
                notes.push_back({u.first_line, u.last_line,
                                 u.cut_off ? "record cut off inside its last number; skipped"
                                           : "not a log record; skipped"});
            }};
        read_log_records(source, sink);
        samples.run_count = placer.run_count();
        samples.overlaps = placer.overlaps();
        judge_samples(samples);
        reading.windows_line_ends = ends.mostly_crlf();
    } catch (const std::bad_alloc&) {
        error = ENOMEM;
    } catch (const std::length_error&) {
        error = ENOMEM;
    }
    if (error != 0) {
        samples = log_samples{};
        return cannot_read(std::strerror(error));
    }
    if (!any_record) {
        reading.console = console.found();
        // A console output is named as one, not line by line.
        if (reading.console) return reading;
        reading.found = signs.what_was_found();
    }

    for (const run_overlap& o : samples.overlaps) {
        if (o.last_line == 0) {
            notes.push_back({o.line, o.line,
                             "runs overlapped from here on (sizes out of the series' order): "
                             "runs are told apart only before this line"});
        } else {
            notes.push_back({o.line, o.last_line,
                             "runs overlapped here (sizes out of the series' order): these lines "
                             "are set apart, runs are told apart before and after them"});
        }
    }
    for (const log_entry& e : damaged_entries(samples)) {
        notes.push_back({e.line, e.line,
                         "not a measurement (" + damage_of(e) + "); skipped"});
    }
    std::stable_sort(notes.begin(), notes.end(),
                     [](const note& a, const note& b) { return a.first_line < b.first_line; });
    for (const note& n : notes) report_lines(err, path, n.first_line, n.last_line, n.what);
    return reading;
}
