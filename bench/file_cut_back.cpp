/*
 * Measures and truncates the regular file behind a stdio stream, and counts the bytes that
 * text-mode output takes. On Windows this goes through _fstat64 and _chsize_s, elsewhere through
 * POSIX fstat and ftruncate.
 */
#include "bench/file_cut_back.h"

#include <sys/stat.h>
#include <sys/types.h>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

#if defined(_WIN32)

long long regular_file_size(std::FILE* stream) {
    struct _stat64 status {};
    if (_fstat64(_fileno(stream), &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG) {
        return -1;
    }
    return status.st_size;
}

bool cut_file_to(std::FILE* stream, long long size) {
    return _chsize_s(_fileno(stream), size) == 0;
}

// Text mode writes each newline as CR LF, so 10 characters with 2 newlines take 12 bytes.
long long text_mode_bytes(long long characters, long long newlines) {
    return characters + newlines;
}

#else

long long regular_file_size(std::FILE* stream) {
    struct stat status {};
    // Returns -1 for a FIFO or device, just as for a failed fstat.
    if (fstat(fileno(stream), &status) != 0 || !S_ISREG(status.st_mode)) return -1;
    return status.st_size;
}

bool cut_file_to(std::FILE* stream, long long size) {
    return ftruncate(fileno(stream), static_cast<off_t>(size)) == 0;
}

// Here text mode adds nothing, so 10 characters take 10 bytes.
long long text_mode_bytes(long long characters, long long /*newlines*/) { return characters; }

#endif
