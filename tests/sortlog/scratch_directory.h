#pragma once

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "libsortlog/cli/command.h"
#include "tests/scratch_directory.h"

// A test that runs sortlog's whole command in a scratch directory, which is
// also the working directory while the test runs.
class sortlog_in_scratch_directory : public testing::Test {
protected:
    static void write(const std::string& name, const std::string& text) { write_file(name, text); }

    static std::string read(const std::string& name) { return file_text(name); }

    int run(const std::vector<std::string>& arguments) {
        out_.str("");
        err_.str("");
        return run_sortlog(arguments, out_, err_);
    }

    std::ostringstream out_;
    std::ostringstream err_;

private:
    scratch_directory dir_{scratch_directory::entering::enter};
};
