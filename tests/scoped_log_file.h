#pragma once

#include <cstdio>
#include <filesystem>

#include "bench/log_report.h"

// Points the process-wide log_file at a stream for one scope, then closes the
// stream and clears log_file, however the scope ends: a failed assertion
// leaves no stream behind for the next test.
class scoped_log_file {
public:
    explicit scoped_log_file(std::FILE* stream) : stream_(stream) { log_file = stream_; }
    ~scoped_log_file() {
        log_file = nullptr;
        if (stream_ != nullptr) std::fclose(stream_);
    }
    scoped_log_file(const scoped_log_file&) = delete;
    scoped_log_file& operator=(const scoped_log_file&) = delete;

    std::FILE* stream() const { return stream_; }

private:
    std::FILE* stream_;
};

// A device on which every write fails as on a full disk: Linux has one.
// Windows has none (Wine passes the Linux one through).
constexpr const char* full_device = "/dev/full";
constexpr const char* no_full_device = "no /dev/full here to fill the log";

inline bool full_device_exists() {
    std::error_code ignored;
    return std::filesystem::exists(full_device, ignored);
}
