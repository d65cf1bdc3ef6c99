#include "common/file_cut_back.h"

#include <sys/stat.h>
#include <sys/types.h>

#if defined(_WIN32)
#include <io.h>
#include <windows.h>

#include "common/lock_place_windows.h"
#else
#include <sys/file.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <climits>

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

long long text_mode_bytes(long long characters, long long newlines) {
    return characters + newlines;
}

namespace {

HANDLE handle_of(std::FILE* stream) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
}

}  // namespace

bool lock_file(std::FILE* stream) {
    OVERLAPPED place = lock_place();
    return LockFileEx(handle_of(stream), LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &place) != 0;
}

void unlock_file(std::FILE* stream) {
    OVERLAPPED place = lock_place();
    UnlockFileEx(handle_of(stream), 0, 1, 0, &place);
}

appended write_once(std::FILE* stream, const char* text, std::size_t size) {
    const int descriptor = _fileno(stream);
    // The C library moves to the end of an append-mode file before each write,
    // and turns each LF into CR LF in text mode.
    const unsigned count = size > INT_MAX ? INT_MAX : static_cast<unsigned>(size);
    const int written = _write(descriptor, text, count);
    if (written < 0) return {};
    return {written, _lseeki64(descriptor, 0, SEEK_CUR)};
}

#else

long long regular_file_size(std::FILE* stream) {
    struct stat status {};
    if (fstat(fileno(stream), &status) != 0 || !S_ISREG(status.st_mode)) return -1;
    return status.st_size;
}

bool cut_file_to(std::FILE* stream, long long size) {
    return ftruncate(fileno(stream), static_cast<off_t>(size)) == 0;
}

long long text_mode_bytes(long long characters, long long /*newlines*/) { return characters; }

bool lock_file(std::FILE* stream) {
    int result = 0;
    do {
        result = flock(fileno(stream), LOCK_EX);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

void unlock_file(std::FILE* stream) { flock(fileno(stream), LOCK_UN); }

appended write_once(std::FILE* stream, const char* text, std::size_t size) {
    const int descriptor = fileno(stream);
    // O_APPEND moves to the end of the file and writes there in one step; any
    // write leaves the offset where the written bytes end.
    ssize_t written = 0;
    do {
        written = write(descriptor, text, size);
    } while (written < 0 && errno == EINTR);
    if (written < 0) return {};
    return {written, lseek(descriptor, 0, SEEK_CUR)};
}

#endif

void add_written(written_part& part, const char* text, const appended& written) {
    const long long newlines = std::count(text, text + written.characters, '\n');
    const long long start = written.end - text_mode_bytes(written.characters, newlines);
    // Where a part ended is unknown for a FIFO, and nothing is taken back
    // from one; a regular file that cannot say is not cut either.
    if (written.end < 0 || (part.start >= 0 && start != part.end)) {
        part.contiguous = false;
    } else if (part.start < 0) {
        part.start = start;
    }
    part.end = written.end;
}

bool take_back(std::FILE* stream, const written_part& part) {
    if (part.start < 0 || !part.contiguous) return false;
    if (regular_file_size(stream) != part.end) return false;
    return cut_file_to(stream, part.start);
}
