#include "bench/log_report.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "common/file_cut_back.h"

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

// Appends the whole text at the end of the log; 0, or the errno value of why
// it cannot, with what reached the file of it taken back. Every velmora and
// tessik appends and takes back under the log's lock, so none of them can
// append between take_back's check and its cut; a writer that takes no lock
// (a shell's >>, an editor) still can, in that instant.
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
        const appended a = write_once(log_file, text.data() + done, text.size() - done);
        if (a.characters <= 0) {
            const int error = a.characters == 0 ? EIO : last_error();
            if (regular) static_cast<void>(take_back(log_file, part));
            return error;
        }
        add_written(part, text.data() + done, a);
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
