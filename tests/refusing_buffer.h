#pragma once

#include <cerrno>
#include <streambuf>

// A stream buffer that takes nothing, as a full device or a pipe whose reader
// has gone does. Each refused write leaves `error` in errno, as the failed
// system call would (0: none).
class refusing_buffer : public std::streambuf {
public:
    explicit refusing_buffer(int error) : error_(error) {}

protected:
    int_type overflow(int_type) override { return refuse(traits_type::eof()); }
    std::streamsize xsputn(const char*, std::streamsize) override { return refuse(0); }
    int sync() override { return refuse(-1); }

private:
    template <typename result_type>
    result_type refuse(result_type result) {
        errno = error_;
        return result;
    }
    int error_;
};
