#include "libsortlog/io/input_file.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "libsortlog/io/fifo_log.h"

namespace {

// Why the last call failed; EIO where the C library did not say.
int last_error() { return errno != 0 ? errno : EIO; }

// How long a FIFO log may keep sortlog waiting for its writer before
// sortlog says so: a wait with no word looks like a hang.
constexpr int fifo_patience_ms = 1500;

}  // namespace

void open_input_file(const std::string& path, input_file& log,
                     const std::function<void()>& waiting) {
    if (path == standard_input_name) {
        log.file = stdin;
        return;
    }
    namespace fs = std::filesystem;
    std::error_code status_error;
    const fs::file_type type = fs::status(path, status_error).type();
    if (type == fs::file_type::directory) {
        // Windows refuses to open a directory with "Permission denied", which
        // would send the user looking at the file's rights.
        log.error = EISDIR;
        return;
    }
    const auto refused = [&log](const char* what) { log.type_refusal = what; };
    switch (type) {
        case fs::file_type::character:
            return refused("a character device");
        case fs::file_type::block:
            return refused("a block device");
        case fs::file_type::socket:
            return refused("a socket");
        default:
            break;
    }
    log.owned.reset(type == fs::file_type::fifo ? open_fifo_log(path, fifo_patience_ms, waiting)
                                                : std::fopen(path.c_str(), "rb"));
    log.file = log.owned.get();
    if (log.file == nullptr) {
        log.error = last_error();
        return;
    }
    std::error_code size_error;
    const std::uintmax_t size = fs::file_size(path, size_error);
    if (!size_error && type == fs::file_type::regular) log.size = size;
}

