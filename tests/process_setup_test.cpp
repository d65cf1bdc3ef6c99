#include "bench/process_setup.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

namespace {

// Each case closes descriptors in a child process of its own (a death test,
// forked), so that the test program's own descriptors stay as they are.

TEST(process_setup, fills_each_closed_standard_descriptor) {
    char filler[] = "/tmp/process_setup_test_XXXXXX";
    const int made = mkstemp(filler);
    ASSERT_NE(made, -1);
    close(made);
    EXPECT_EXIT(
        {
            close(0);
            close(1);
            const bool opened = open_standard_descriptors(program::tessik, filler);
            // Had descriptor 1 stayed closed, this write would fail.
            const bool written = opened && write(1, "through 1", 9) == 9;
            std::_Exit(written && fcntl(0, F_GETFD) != -1 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    std::ifstream in(filler);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "through 1");
    std::remove(filler);
}

TEST(process_setup, refuses_to_go_on_when_a_closed_descriptor_cannot_be_filled) {
    EXPECT_EXIT(
        {
            close(1);
            std::_Exit(open_standard_descriptors(program::velmora, "/no such dir/null") ? 1 : 0);
        },
        testing::ExitedWithCode(0),
        "^velmora: descriptor 1 is closed and '/no such dir/null' cannot be opened in its place: "
        "No such file or directory\n$");
}

// With all three open the filler is not even tried.
TEST(process_setup, leaves_open_descriptors_alone) {
    EXPECT_EXIT(
        std::_Exit(open_standard_descriptors(program::velmora, "/no such dir/null") ? 0 : 1),
        testing::ExitedWithCode(0), "");
}

}  // namespace
