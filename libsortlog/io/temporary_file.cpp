/*
 * Makes hidden files beside a target: "out/chart.svg" gives "out/.chart.svg.sortlog-<random>.tmp",
 * retrying while a name is taken.
 */
#include "libsortlog/io/temporary_file.h"

#include <cerrno>
#include <filesystem>
#include <random>

#include "libsortlog/io/new_file.h"

namespace fs = std::filesystem;

std::string hidden_name_beside(const std::string& target) {
    static std::mt19937_64 random{std::random_device{}()};
    const fs::path path(target);
    return (path.parent_path() /
            ("." + path.filename().string() + ".sortlog-" + std::to_string(random()) + ".tmp"))
        .string();
}

std::FILE* create_named_beside(const std::string& target, std::string& name) {
    for (int tries = 0; tries < 100; ++tries) {
        name = hidden_name_beside(target);
        errno = 0;
        if (std::FILE* file = create_new_file(name)) return file;
        // Any error but EEXIST would not be cured by another name.
        if (errno != EEXIST) break;
    }
    const int why = errno;
    name.clear();
    errno = why;
    return nullptr;
}
