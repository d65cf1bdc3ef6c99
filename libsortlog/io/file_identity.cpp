#include "libsortlog/io/file_identity.h"

#include <filesystem>
#include <system_error>

bool is_standard_output(const std::string& path) {
    // A pipe, a terminal or /dev/null is never written over.
    std::error_code not_there;
    return std::filesystem::is_regular_file(standard_output_file, not_there) &&
           same_file_as_log(standard_output_file, path);
}

bool same_file_as_log(const std::string& path, const std::string& log_path) {
    // Linux names the file behind a descriptor under /dev.
    const std::string log_file = log_path == standard_input_name ? "/dev/stdin" : log_path;
    std::error_code not_comparable;
    return std::filesystem::equivalent(path, log_file, not_comparable);
}
