#include "logview/log_input.h"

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
#include <utility>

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
              std::vector<log_run>& runs) {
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
        err << "sortlog: cannot read '" << path << "': " << std::strerror(error) << '\n';
        return false;
    }

    const log_contents contents = read_log_records(text);
    placed_log placed = place_in_runs(contents.records, sizes);

    // Problems in file order, like a compiler's.
    auto unreadable = contents.unreadable.begin();
    auto unplaced = placed.unplaced.begin();
    while (unreadable != contents.unreadable.end() || unplaced != placed.unplaced.end()) {
        if (unplaced == placed.unplaced.end() ||
            (unreadable != contents.unreadable.end() && unreadable->first_line < unplaced->line)) {
            report_lines(err, path, unreadable->first_line, unreadable->last_line,
                         "not a log record; skipped");
            ++unreadable;
        } else {
            report_lines(
                err, path, unplaced->line, unplaced->line,
                "size " + std::to_string(unplaced->size) + " is not one of the series; skipped");
            ++unplaced;
        }
    }
    runs = std::move(placed.runs);
    return true;
}
