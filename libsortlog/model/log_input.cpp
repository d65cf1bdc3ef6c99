#include "libsortlog/model/log_input.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <ostream>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "common/record_forms.h"
#include "libsortlog/model/suspects.h"
#include "libsortlog/input/log_records.h"

namespace {

// Why the last call failed; EIO where the C library did not say.
int last_error() { return errno != 0 ? errno : EIO; }

struct file_closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// All that is left in file into text; 0, or the errno value of why it
// cannot be read.
int read_all(std::FILE* file, std::string& text) {
    char buffer[1 << 16];
    std::size_t count = 0;
    errno = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, count);
    return std::ferror(file) != 0 ? last_error() : 0;
}

// The whole file into text ("-": standard input, which is left open); 0, or
// the errno value of why it cannot be opened or read. The file is closed on
// every way out, a throwing allocation too.
int read_file(const std::string& path, std::string& text) {
    if (path == standard_input_name) return read_all(stdin, text);
    const std::unique_ptr<std::FILE, file_closer> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        const int error = last_error();
        // Windows refuses to open a directory with "Permission denied", which
        // would send the user looking at the file's rights.
        std::error_code ignored;
        return std::filesystem::is_directory(path, ignored) ? EISDIR : error;
    }
    // Growing the string while reading would copy a large log many times.
    // (A directory opens too, and has no size; its read fails below.)
    std::error_code size_error;
    const std::uintmax_t size = std::filesystem::file_size(path, size_error);
    if (!size_error && size < text.max_size()) text.reserve(static_cast<std::size_t>(size));
    return read_all(file.get(), text);
}

// tessik shows each passing trial on its console with the log's own labels,
// each line without the log's closing blank ("\nSize = 10000\nSequential
// time = 0.000661482"): the start of that block as a form for match_form.
// The numbers that follow are in the console's default format, rounded to
// six significant digits, which is why the console is not read as a log.
std::string console_block_start() {
    const std::string_view form = result_form;
    std::string start(form.substr(0, form.find("%f")));
    for (std::size_t blank = start.find(" \n"); blank != std::string::npos;
         blank = start.find(" \n")) {
        start.erase(blank, 1);
    }
    return start;
}

// Which program's console output text is, if it is one: its closing line,
// or for tessik a trial's block.
std::optional<program> console_of(std::string_view text) {
    for (const program p : {program::velmora, program::tessik}) {
        if (text.find(closing_line(p)) != std::string_view::npos) return p;
    }
    const std::string block_start = console_block_start();
    form_fields fields;
    for (std::size_t at = text.find('\n'); at != std::string_view::npos;
         at = text.find('\n', at + 1)) {
        if (match_form(block_start, text, at, fields) != std::string_view::npos) {
            return program::tessik;
        }
    }
    return std::nullopt;
}

void report_lines(std::ostream& err, const std::string& path, long long first, long long last,
                  const std::string& what) {
    err << "sortlog: " << shown_name(path) << ':' << first;
    if (last != first) err << '-' << last;
    err << ": " << what << '\n';
}

}  // namespace

std::string shown_name(const std::string& path) {
    return path == standard_input_name ? "(standard input)" : path;
}

bool same_file_as_log(const std::string& path, const std::string& log_path) {
    // Linux names the file behind a descriptor under /dev.
    const std::string log_file = log_path == standard_input_name ? "/dev/stdin" : log_path;
    std::error_code not_comparable;
    return std::filesystem::equivalent(path, log_file, not_comparable);
}

log_reading load_log(const std::string& path, const std::vector<int>& sizes, std::ostream& err,
                     log_samples& samples, const sample_rules& rules, const std::string& role) {
    std::string text;
    int error = 0;
    try {
        error = read_file(path, text);
    } catch (const std::bad_alloc&) {
        error = ENOMEM;
    } catch (const std::length_error&) {
        error = ENOMEM;
    }
    if (error != 0) {
        err << "sortlog: cannot read " << role << '\'' << shown_name(path)
            << "': " << std::strerror(error) << '\n';
        // A newcomer's first run, before any benchmark: say where a log comes from.
        if (error == ENOENT && path == log_file_name) {
            err << "sortlog: " << program_name(program::velmora) << " and "
                << program_name(program::tessik) << " write '" << log_file_name
                << "' in the directory they run in: run one of them here, or name the log "
                   "(sortlog PATH)\n";
        }
        return {};
    }

    // Each step's input is let go once the next holds what it needs: a large
    // log's text, records, runs and samples need not all be in memory at once.
    log_contents contents = read_log_records(text);
    log_reading reading{true, std::nullopt};
    if (contents.records.empty()) reading.console = console_of(text);
    std::string().swap(text);
    placed_log placed = place_in_runs(contents.records, sizes);
    std::vector<log_record>().swap(contents.records);
    samples = gather_judged_samples(placed.runs, sizes, rules);
    std::vector<log_run>().swap(placed.runs);
    // A console output is named as one, not line by line.
    if (reading.console) return reading;

    // Problems in file order, like a compiler's.
    struct note {
        long long first_line;
        long long last_line;
        std::string what;
    };
    std::vector<note> notes;
    for (const unreadable_text& u : contents.unreadable) {
        notes.push_back({u.first_line, u.last_line, "not a log record; skipped"});
    }
    for (const log_record& r : placed.unplaced) {
        notes.push_back({r.line, r.line,
                         "size " + std::to_string(r.size) + " is not one of the series; skipped"});
    }
    for (const log_entry& e : damaged_entries(samples)) {
        notes.push_back({e.record.line, e.record.line,
                         "not a measurement (" + damage_of(e.record) + "); skipped"});
    }
    std::stable_sort(notes.begin(), notes.end(),
                     [](const note& a, const note& b) { return a.first_line < b.first_line; });
    for (const note& n : notes) report_lines(err, path, n.first_line, n.last_line, n.what);
    return reading;
}
