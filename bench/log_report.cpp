#include "bench/log_report.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "bench/file_cut_back.h"

std::FILE* log_file = nullptr;

namespace {

// A write that fails part-way (a file-size limit, a full disk) leaves the
// start of a record in the file, which no reader could tell from damage.
// Cuts the file back to where the record began, unless it has grown by at
// least a whole record (its newlines as the file holds them): then another
// run appending to the same log has written there too, and its records stay.
void take_back_cut_off_record(long long size_before, int printed, const char* form) {
    const long long size_now = regular_file_size(log_file);
    if (size_before < 0 || size_now <= size_before) return;
    // The forms' newlines are all literal: the values print none.
    const long long newlines = std::count(form, form + std::strlen(form), '\n');
    if (printed >= 0 && size_now - size_before >= text_mode_bytes(printed, newlines)) return;
    static_cast<void>(cut_file_to(log_file, size_before));
}

// One record, flushed at once. fprintf and fflush both set errno; whichever
// failed first names the reason. The stream's error flag counts too: MinGW's
// fprintf returns the full count when the write under it has failed, and
// fflush then finds nothing left to write.
template <typename... values>
bool append_record(program p, const char* form, values... arguments) {
    const long long size_before = regular_file_size(log_file);
    const int printed = std::fprintf(log_file, form, arguments...);
    const bool written = printed >= 0 && std::fflush(log_file) == 0 && std::ferror(log_file) == 0;
    if (!written) {
        const int error = errno;
        take_back_cut_off_record(size_before, printed, form);
        std::fprintf(stderr, "%s: cannot write to '%s': %s\n", program_name(p), log_file_name,
                     std::strerror(error));
    }
    return written;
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
