#include "bench/log_report.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "bench/file_cut_back.h"

std::FILE* log_file = nullptr;

namespace {

// Why the last call failed; EIO where the C library did not say.
int last_error() { return errno != 0 ? errno : EIO; }

// Holds the log's lock for a scope, where the log can be locked.
class log_lock {
public:
    explicit log_lock(bool wanted) : held_(wanted && lock_file(log_file)) {}
    ~log_lock() {
        if (held_) unlock_file(log_file);
    }
    log_lock(const log_lock&) = delete;
    log_lock& operator=(const log_lock&) = delete;

private:
    bool held_;
};

// Where the record's bytes lie in the file, as far as they were written.
struct written_part {
    long long start = -1;  // -1: none of the record reached the file
    long long end = -1;
    bool contiguous = true;  // false: another writer's bytes fell between its parts
};

// A write that fails part-way (a file-size limit, a full disk) leaves the
// start of a record in the file, which no reader could tell from damage.
// The file is cut back to where the record began, but only while it still
// ends where the record's last written part ended: whatever came after it is
// another writer's, and stays, with the cut-off record before it.
//
// Every velmora and tessik appends and cuts under the log's lock, so none of
// them can append between the check and the cut. A writer that takes no lock
// (a shell's >>, an editor) still can, in the instant between them, and its
// bytes would be cut with the record; one that writes in the middle of the
// record is seen, and nothing is cut.
void take_back(const written_part& part) {
    if (part.start < 0 || !part.contiguous) return;
    if (regular_file_size(log_file) != part.end) return;
    static_cast<void>(cut_file_to(log_file, part.start));
}

// Appends the whole text at the end of the log; 0, or the errno value of why
// it cannot, with what reached the file of it taken back.
int append_text(const std::string& text) {
    // Anything the stream holds goes first, in its place.
    errno = 0;
    if (std::fflush(log_file) != 0) return last_error();
    const bool regular = regular_file_size(log_file) >= 0;
    const log_lock lock(regular);
    written_part part;
    std::size_t done = 0;
    while (done < text.size()) {
        errno = 0;
        const appended a = append_once(log_file, text.data() + done, text.size() - done);
        if (a.characters <= 0) {
            const int error = a.characters == 0 ? EIO : last_error();
            if (regular) take_back(part);
            return error;
        }
        const char* first = text.data() + done;
        const long long newlines = std::count(first, first + a.characters, '\n');
        const long long start = a.end - text_mode_bytes(a.characters, newlines);
        // Where a part ended is unknown for a FIFO, and nothing is taken back
        // from one; a regular file that cannot say is not cut either.
        if (a.end < 0 || (part.start >= 0 && start != part.end)) {
            part.contiguous = false;
        } else if (part.start < 0) {
            part.start = start;
        }
        part.end = a.end;
        done += static_cast<std::size_t>(a.characters);
    }
    return 0;
}

// One record, written at once and in the file when this returns: a crash, a
// kill or Ctrl-C later loses none of it.
template <typename... values>
bool append_record(program p, const char* form, values... arguments) {
    std::string text(256, '\0');
    const int length = std::snprintf(&text[0], text.size(), form, arguments...);
    if (length >= 0 && static_cast<std::size_t>(length) >= text.size()) {
        text.resize(static_cast<std::size_t>(length) + 1);
        std::snprintf(&text[0], text.size(), form, arguments...);
    }
    // A value the C library cannot print is no record.
    const int error =
        length < 0 ? EINVAL : append_text(text.substr(0, static_cast<std::size_t>(length)));
    if (error != 0) {
        std::fprintf(stderr, "%s: cannot write to '%s': %s\n", program_name(p), log_file_name,
                     std::strerror(error));
    }
    return error == 0;
}

}  // namespace

bool log_result(program p, int n, double sequential_seconds, double parallel_seconds,
                double speedup) {
    return append_record(p, result_form, n, sequential_seconds, parallel_seconds, speedup);
}

bool log_serial_failure(program p, int location) {
    return append_record(p, failure_record_forms(p).serial, location);
}

bool log_parallel_failure(program p, int location) {
    return append_record(p, failure_record_forms(p).parallel, location);
}
