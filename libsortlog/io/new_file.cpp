/*
 * Opens files for writing through raw descriptors wrapped in stdio streams. create_new_file makes
 * the file exclusively, so an existing file or link is never reused. open_without_waiting appends
 * to a file that is already there. On POSIX, both set close-on-exec and no controlling terminal.
 */
#include "libsortlog/io/new_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#if defined(_WIN32)
#include <io.h>
#include <share.h>
#else
#include <unistd.h>
#endif

#include "common/blocking_stream.h"

#if defined(_WIN32)

std::FILE* create_new_file(const std::string& path) {
    int descriptor = -1;
    // _O_EXCL fails with EEXIST when anything is there, and _SH_DENYNO leaves other processes free
    // to open the file meanwhile.
    if (_sopen_s(&descriptor, path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _SH_DENYNO,
                 _S_IREAD | _S_IWRITE) != 0) {
        return nullptr;
    }
    std::FILE* file = _fdopen(descriptor, "wb");
    // If the stream cannot be made, the descriptor is closed here so that it does not leak.
    if (file == nullptr) _close(descriptor);
    return file;
}

// Windows has no FIFOs to wait on.
std::FILE* open_without_waiting(const std::string& path) { return std::fopen(path.c_str(), "ab"); }

#else

std::FILE* create_new_file(const std::string& path) {
    const int descriptor =
        open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (descriptor < 0) return nullptr;
    std::FILE* file = fdopen(descriptor, "wb");
    if (file == nullptr) close_keeping_errno(descriptor);
    return file;
}

std::FILE* open_without_waiting(const std::string& path) {
    // O_NONBLOCK makes a FIFO that has no reader fail at once with ENXIO, instead of blocking in
    // open.
    const int descriptor =
        open(path.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) return nullptr;
    // Writes wait again, as for any other writer: the reader sets the pace.
    return blocking_stream(descriptor, "ab");
}

#endif
