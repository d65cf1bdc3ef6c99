#pragma once

#include <cstdio>
#include <streambuf>
#include <vector>

#include "common/file_cut_back.h"

// sortlog's standard output. A write that fails part-way leaves no partial
// output behind in a regular file: what sortlog wrote is taken back, while the
// file still ends where sortlog's writes ended (take_back), so that a script
// cannot read a cut-off row as data. errno says why the write failed.
class standard_output : public std::streambuf {
public:
    explicit standard_output(std::FILE* stream);
    standard_output(const standard_output&) = delete;
    standard_output& operator=(const standard_output&) = delete;

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    bool write_buffer();

    std::FILE* stream_;
    std::vector<char> buffer_;
    bool regular_;
    bool failed_ = false;
    written_part written_;
};
