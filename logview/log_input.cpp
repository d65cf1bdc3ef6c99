#include "logview/log_input.h"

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
#include <system_error>

#include "logview/log_records.h"

namespace {

// Why the last call failed; EIO where the C library did not say.
int last_error() { return errno != 0 ? errno : EIO; }

struct file_closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// The whole file into text; 0, or the errno value of why it cannot be opened
// or read. The file is closed on every way out, a throwing allocation too.
int read_file(const std::string& path, std::string& text) {
    const std::unique_ptr<std::FILE, file_closer> file(std::fopen(path.c_str(), "rb"));
    if (!file) return last_error();
    // Growing the string while reading would copy a large log many times.
    // (A directory opens too, and has no size; its read fails below.)
    std::error_code size_error;
    const std::uintmax_t size = std::filesystem::file_size(path, size_error);
    if (!size_error && size < text.max_size()) text.reserve(static_cast<std::size_t>(size));
    char buffer[1 << 16];
    std::size_t count = 0;
    errno = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        text.append(buffer, count);
    }
    return std::ferror(file.get()) != 0 ? last_error() : 0;
}

void report_lines(std::ostream& err, const std::string& path, long long first, long long last,
                  const std::string& what) {
    err << "sortlog: " << path << ':' << first;
    if (last != first) err << '-' << last;
    err << ": " << what << '\n';
}

}  // namespace

bool load_log(const std::string& path, const std::vector<int>& sizes, std::ostream& err,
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
        err << "sortlog: cannot read " << role << '\'' << path << "': " << std::strerror(error)
            << '\n';
        return false;
    }

    // Each step's input is let go once the next holds what it needs: a large
    // log's text, records, runs and samples need not all be in memory at once.
    log_contents contents = read_log_records(text);
    std::string().swap(text);
    placed_log placed = place_in_runs(contents.records, sizes);
    std::vector<log_record>().swap(contents.records);
    samples = gather_samples(placed.runs, sizes, rules);
    std::vector<log_run>().swap(placed.runs);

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
    return true;
}
