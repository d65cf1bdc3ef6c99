#include "runner/log_growth.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "libsortlog/input/log_records.h"

long long file_size(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return 0;
    const auto size = static_cast<long long>(in.tellg());
    return size < 0 ? 0 : size;
}

log_growth growth_of(const std::string& path, long long size_before) {
    log_growth growth;
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto before = static_cast<std::size_t>(size_before < 0 ? 0 : size_before);
    if (text.size() < before) {
        growth.shrank = true;
        return growth;
    }
    // Records begin with a newline, so the added text reads on its own.
    const std::string_view added = std::string_view(text).substr(before);
    const log_contents contents = read_log_records(added);
    growth.records = contents.records.size();
    if (!contents.unreadable.empty()) {
        const auto lines_before =
            static_cast<long long>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(before), '\n'));
        growth.first_bad_line = contents.unreadable.front().first_line + lines_before;
        growth.last_bad_line = contents.unreadable.back().last_line + lines_before;
    }
    return growth;
}

bool grew_by_whole_records(const log_growth& growth) {
    return !growth.shrank && growth.first_bad_line == 0 && growth.records > 0;
}

std::string growth_fault(const log_growth& growth) {
    if (growth.shrank) return "its log is shorter than before the run";
    if (growth.first_bad_line != 0) {
        std::ostringstream text;
        text << "its log grew by text that is no whole record (line";
        if (growth.last_bad_line != growth.first_bad_line) {
            text << "s " << growth.first_bad_line << '-' << growth.last_bad_line;
        } else {
            text << ' ' << growth.first_bad_line;
        }
        text << ')';
        return text.str();
    }
    if (growth.records == 0) return "its log did not grow";
    return "";
}
