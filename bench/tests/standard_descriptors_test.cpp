#include "bench/standard_descriptors.h"

// POSIX's descriptor calls; MinGW-w64 has them too.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "tests/scratch_directory.h"

namespace {

bool descriptor_usable(int descriptor) {
    const int copy = dup(descriptor);
    if (copy == -1) return false;
    close(copy);
    return true;
}

// Each case closes descriptors in a child process of its own (a death test),
// so that the test program's own descriptors stay as they are. The child
// checks all it can itself: on Windows it is a new run of the program, which
// shares nothing with the test that started it.

TEST(standard_descriptors, fills_each_closed_one) {
    EXPECT_EXIT(
        {
            bool passed = false;
            {
                const scratch_directory dir;
                const std::string filler = (dir.path() / "filler").string();
                write_file(filler, "");
                close(0);
                close(1);
                const bool opened = open_standard_descriptors(program::tessik, filler.c_str());
                // Had descriptor 1 stayed closed, this write would fail.
                const bool written = opened && write(1, "through 1", 9) == 9;
                passed = written && descriptor_usable(0) && file_text(filler) == "through 1";
                // So that the directory can go, on Windows too.
                close(0);
                close(1);
            }
            std::_Exit(passed ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(standard_descriptors, refuses_to_go_on_when_a_closed_one_cannot_be_filled) {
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
TEST(standard_descriptors, leaves_open_ones_alone) {
    EXPECT_EXIT(
        std::_Exit(open_standard_descriptors(program::velmora, "/no such dir/null") ? 0 : 1),
        testing::ExitedWithCode(0), "");
}

// The default filler is the platform's null device: it opens, takes writes
// and gives end of input.
TEST(standard_descriptors, the_null_device_takes_the_place) {
    EXPECT_EXIT(
        {
            close(0);
            const bool opened = open_standard_descriptors(program::velmora);
            char c = 0;
            std::_Exit(opened && read(0, &c, 1) == 0 && write(0, "x", 1) == 1 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
