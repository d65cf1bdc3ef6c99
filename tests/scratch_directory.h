#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>

// Files and directories for tests: one scratch directory a test, under a name
// no other process can have chosen, and whole-file reading and writing.

// The whole file, bytes as they are; empty when it cannot be read.
inline std::string file_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void write_file(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A fresh directory, made under a random name that no other directory had
// (creating it fails when one has), open to its owner only, and removed with
// everything in it at the end. With enter, it is also the working directory
// until then: the previous one comes back even when an assertion ends the
// test early.
class scratch_directory {
public:
    enum class entering { stay, enter };

    explicit scratch_directory(entering e = entering::stay) {
        std::random_device entropy;
        const std::filesystem::path temp = std::filesystem::temp_directory_path();
        for (int attempt = 0; path_.empty(); ++attempt) {
            const std::filesystem::path candidate =
                temp / ("sort_test_" + std::to_string(entropy()));
            std::error_code error;
            if (std::filesystem::create_directory(candidate, error)) {
                path_ = candidate;
            } else if (error || attempt == 100) {
                throw std::runtime_error("cannot make a scratch directory in '" + temp.string() +
                                         "': " + (error ? error.message() : "every name taken"));
            }
        }
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all);
        if (e == entering::enter) {
            previous_ = std::filesystem::current_path();
            std::filesystem::current_path(path_);
        }
    }
    ~scratch_directory() {
        std::error_code ignored;
        if (!previous_.empty()) std::filesystem::current_path(previous_, ignored);
        // A test may have taken its own permissions away to make it unwritable.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    scratch_directory(const scratch_directory&) = delete;
    scratch_directory& operator=(const scratch_directory&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};
