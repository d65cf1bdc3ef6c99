#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "logview/command.h"

// A test that runs sortlog's whole command in a scratch directory, which is
// also the working directory while the test runs.
class sortlog_in_scratch_directory : public testing::Test {
protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
        dir_ =
            std::filesystem::temp_directory_path() /
            ("sortlog_scratch_" + std::to_string(unit.random_seed()) + "_" +
             unit.current_test_info()->test_suite_name() + "_" + unit.current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        std::filesystem::current_path(dir_);
    }
    void TearDown() override {
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(dir_);
    }

    static void write(const std::string& name, const std::string& text) {
        std::ofstream(name, std::ios::binary) << text;
    }

    static std::string read(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    int run(const std::vector<std::string>& arguments) {
        out_.str("");
        err_.str("");
        return run_sortlog(arguments, out_, err_);
    }

    std::ostringstream out_;
    std::ostringstream err_;

private:
    std::filesystem::path previous_;
    std::filesystem::path dir_;
};
