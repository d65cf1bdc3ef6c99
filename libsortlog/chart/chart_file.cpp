#include "libsortlog/chart/chart_file.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Why the last call failed; EIO where the C library did not say.
int last_error() { return errno != 0 ? errno : EIO; }

}  // namespace

chart_file::~chart_file() {
    file_.reset();
    if (made_ && !written_) std::remove(path_.c_str());
}

int chart_file::open(const std::string& path) {
    // A link counts as there, even one to nothing: removing it would lose it.
    std::error_code ignored;
    const bool there = fs::exists(fs::symlink_status(path, ignored));
    // Appending neither empties an existing file nor writes to it; a FIFO or a
    // device (/dev/null) opens as it would for any other writer.
    errno = 0;
    file_.reset(std::fopen(path.c_str(), "ab"));
    if (!file_) return last_error();
    path_ = path;
    made_ = !there;
    regular_ = fs::is_regular_file(path, ignored);
    return 0;
}

int chart_file::write(const std::string& svg) {
    int error = 0;
    std::error_code emptied;
    // Appending to the emptied file writes from its start.
    if (regular_) fs::resize_file(path_, 0, emptied);
    errno = 0;
    if (emptied) {
        error = emptied.value();
    } else if (std::fwrite(svg.data(), 1, svg.size(), file_.get()) != svg.size() ||
               std::fflush(file_.get()) != 0) {
        error = last_error();
    }
    errno = 0;
    if (std::fclose(file_.release()) != 0 && error == 0) error = last_error();
    written_ = error == 0;
    return error;
}
