/*
 * Holds sortlog's standard output in a 64 KiB buffer and writes it out only on overflow or sync. A
 * failed write marks the stream as failed for good, and on a regular file it takes back what was
 * written.
 */
#include "libsortlog/io/standard_output.h"

#include <cerrno>
#include <cstddef>

namespace {

// Large enough that a large log's CSV takes few writes.
constexpr std::size_t buffer_size = std::size_t{64} << 10;

}  // namespace

standard_output::standard_output(std::FILE* stream)
    : stream_(stream), buffer_(buffer_size), regular_(regular_file_size(stream) >= 0) {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

standard_output::int_type standard_output::overflow(int_type c) {
    if (!write_buffer()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    // not_eof turns an eof argument into a success value, so a flush that carries no character is
    // not mistaken for a failure.
    return traits_type::not_eof(c);
}

int standard_output::sync() { return write_buffer() ? 0 : -1; }

bool standard_output::write_buffer() {
    if (failed_) return false;
    const char* at = pbase();
    const char* const end = pptr();
    while (at < end) {
        errno = 0;
        const appended a = write_once(stream_, at, static_cast<std::size_t>(end - at));
        if (a.characters <= 0) {
            // A write of nothing, or one that set no errno, is reported as EIO.
            const int error = a.characters == 0 || errno == 0 ? EIO : errno;
            failed_ = true;
            if (regular_) static_cast<void>(take_back(stream_, written_));
            // The caller reports why the write failed, not why a cut did.
            errno = error;
            return false;
        }
        add_written(written_, at, a);
        at += static_cast<std::ptrdiff_t>(a.characters);
    }
    // The put area restarts empty only once every byte is out; a short write loops on the rest.
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return true;
}
