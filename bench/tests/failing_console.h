#pragma once

#include <iostream>

#include "tests/refusing_buffer.h"

// Points std::cout, for one scope, at a buffer that takes nothing and leaves
// `error` in errno.
class failing_console {
public:
    explicit failing_console(int error) : buffer_(error) { saved_ = std::cout.rdbuf(&buffer_); }
    ~failing_console() { std::cout.rdbuf(saved_); }  // which also clears the failure
    failing_console(const failing_console&) = delete;
    failing_console& operator=(const failing_console&) = delete;

private:
    refusing_buffer buffer_;
    std::streambuf* saved_ = nullptr;
};
