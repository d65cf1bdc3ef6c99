#include "bench/log_report.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

std::FILE* log_file = nullptr;

namespace {

// The log's size, or -1 when it is no regular file (a FIFO, a device), which
// nothing can be taken back from.
off_t regular_log_size() {
    struct stat status {};
    if (fstat(fileno(log_file), &status) != 0 || !S_ISREG(status.st_mode)) return -1;
    return status.st_size;
}

// A write that fails part-way (a file-size limit, a full disk) leaves the
// start of a record in the file, which no reader could tell from damage.
// Cuts the file back to where the record began, unless it has grown by at
// least a whole record: then another run appending to the same log has
// written there too, and its records stay.
void take_back_cut_off_record(off_t size_before, int printed) {
    const off_t size_now = regular_log_size();
    if (size_before < 0 || size_now <= size_before) return;
    if (printed >= 0 && size_now - size_before >= printed) return;
    static_cast<void>(ftruncate(fileno(log_file), size_before));
}

// One record, flushed at once. fprintf and fflush both set errno; whichever
// failed first names the reason.
template <typename... values>
bool append_record(program p, const char* form, values... arguments) {
    const off_t size_before = regular_log_size();
    const int printed = std::fprintf(log_file, form, arguments...);
    const bool written = printed >= 0 && std::fflush(log_file) == 0;
    if (!written) {
        const int error = errno;
        take_back_cut_off_record(size_before, printed);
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
