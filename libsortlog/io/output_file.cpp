#include "libsortlog/io/output_file.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "libsortlog/io/new_file.h"
#include "libsortlog/io/temporary_file.h"

namespace fs = std::filesystem;

namespace {

// Why the last call failed; EIO where the C library did not say.
int last_error() { return errno != 0 ? errno : EIO; }

// As many links as the system follows in one path before it gives up.
constexpr int most_links = 40;

// The file path names, its links followed: an existing one's canonical
// path, or where the last of a chain of dangling links points. Empty with
// error set when the chain loops or cannot be read.
fs::path followed(const fs::path& path, std::error_code& error) {
    fs::path at = path;
    for (int links = 0; links <= most_links; ++links) {
        const fs::file_status status = fs::symlink_status(at, error);
        if (error && error != std::errc::no_such_file_or_directory) return {};
        error.clear();
        if (!fs::is_symlink(status)) {
            // A name that is not there yet: its directory, canonical where it is there.
            if (!fs::exists(status)) return fs::weakly_canonical(at, error);
            return fs::canonical(at, error);
        }
        const fs::path link = fs::read_symlink(at, error);
        if (error) return {};
        at = link.is_absolute() ? link : at.parent_path() / link;
    }
    error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
    return {};
}

// Writes text and flushes it; 0, or the errno value of why it cannot.
int write_whole(std::FILE* file, const std::string& text) {
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), file) != text.size() || std::fflush(file) != 0) {
        return last_error();
    }
    return 0;
}

}  // namespace

output_file::~output_file() {
    file_.reset();
    if (in_place_ || placed_) return;
    remove_temporary_file(new_path_);
}

int output_file::open(const std::string& path, const std::function<void()>& waiting) {
    // Asked of the path as given: a link of the system's own, such as
    // /dev/stdout or bash's >(...), names a pipe by no path of its own.
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    errno = 0;
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        // A FIFO, a device, a directory: nothing to put in its place.
        in_place_ = true;
        file_.reset(open_without_waiting(path));
        if (!file_ && errno == ENXIO) {
            if (waiting) waiting();
            errno = 0;
            file_.reset(std::fopen(path.c_str(), "ab"));
        }
        if (!file_) return fs::is_directory(status) ? EISDIR : last_error();
        return 0;
    }
    error.clear();
    const fs::path target = followed(path, error);
    if (error) return error.value();
    target_ = target.string();
    errno = 0;
    file_.reset(create_temporary_file(target_, new_path_));
    return file_ ? 0 : last_error();
}

int output_file::write(const std::string& text) {
    int error = write_whole(file_.get(), text);
    if (error == 0 && !in_place_ && name_temporary_file(file_.get(), target_, new_path_) != 0) {
        // A nameless file that cannot be named here (no /proc): the text is
        // written again into a named one.
        errno = 0;
        file_.reset(create_temporary_file(target_, new_path_, false));
        if (!file_) return last_error();
        error = write_whole(file_.get(), text);
    }
    errno = 0;
    if (std::fclose(file_.release()) != 0 && error == 0) error = last_error();
    if (error != 0 || in_place_) return error;

    // The chart keeps the rights it had; a new one has what the file-creation
    // mask gives.
    std::error_code failed;
    const fs::file_status old = fs::status(target_, failed);
    if (!failed && fs::exists(old)) fs::permissions(new_path_, old.permissions(), failed);
    failed.clear();
    fs::rename(new_path_, target_, failed);
    if (failed) return failed.value();
    placed_ = true;
    keep_temporary_file(new_path_);
    return 0;
}
