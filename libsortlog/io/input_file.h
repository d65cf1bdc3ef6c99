#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "libsortlog/io/file_identity.h"

// A log's file, opened for reading ("-": standard input, which is left
// open), or the errno value of why it cannot be; type_refusal names a file
// that is no log by its type. A log is a regular file or a pipe: anything
// else (a device like /dev/zero) may never end.
struct input_file {
    struct closer {
        void operator()(std::FILE* stream) const { std::fclose(stream); }
    };
    std::unique_ptr<std::FILE, closer> owned;
    std::FILE* file = nullptr;
    int error = 0;
    std::string type_refusal;
    // Its size when it is a regular file.
    std::optional<std::uintmax_t> size;
};

// Opens path as a log; waiting is called when it is a FIFO that has kept
// sortlog waiting for a writer for a while.
void open_input_file(const std::string& path, input_file& log,
                     const std::function<void()>& waiting);
