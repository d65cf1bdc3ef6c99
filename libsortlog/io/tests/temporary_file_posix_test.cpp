#include "libsortlog/io/temporary_file.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "tests/scratch_directory.h"

namespace fs = std::filesystem;

namespace {

std::ptrdiff_t entries_in(const fs::path& directory) {
    return std::distance(fs::directory_iterator(directory), fs::directory_iterator());
}

// Until it is named the new file is in no listing; named, it holds what was
// written.
TEST(temporary_file, a_nameless_one_is_out_of_sight_until_it_is_named) {
    const scratch_directory dir;
    const std::string target = (dir.path() / "chart.svg").string();
    std::string name;
    std::FILE* file = create_temporary_file(target, name);
    ASSERT_NE(file, nullptr) << std::strerror(errno);
    if (!name.empty()) {
        remove_temporary_file(name);
        std::fclose(file);
        GTEST_SKIP() << "the scratch directory's file system makes no nameless file";
    }
    ASSERT_GE(std::fputs("<svg/>", file), 0);
    ASSERT_EQ(std::fflush(file), 0);
    EXPECT_EQ(entries_in(dir.path()), 0);
    ASSERT_EQ(name_temporary_file(file, target, name), 0);
    std::fclose(file);
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(fs::path(name).parent_path(), dir.path());
    EXPECT_EQ(fs::path(name).filename().string().rfind(".chart.svg.", 0), 0U) << name;
    EXPECT_EQ(file_text(name), "<svg/>");
    remove_temporary_file(name);
    EXPECT_EQ(entries_in(dir.path()), 0);
}

// A temporary file with a name, named from the start (a file system without
// nameless files) or just before it takes its place, goes with a signal that
// ends the process, which still ends by that signal.
TEST(temporary_file, a_named_one_goes_with_the_signal_that_ends_the_process) {
    for (const bool nameless : {false, true}) {
        for (const int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
            SCOPED_TRACE(std::string(nameless ? "named late, " : "named from the start, ") +
                         strsignal(signal_number));
            const scratch_directory dir;
            const std::string target = (dir.path() / "chart.svg").string();
            const pid_t child = fork();
            if (child == 0) {
                signal(signal_number, SIG_DFL);
                std::string name;
                std::FILE* file = create_temporary_file(target, name, nameless);
                if (file == nullptr) _exit(10);
                if (std::fputs("<svg", file) < 0 || std::fflush(file) != 0) _exit(11);
                if (name_temporary_file(file, target, name) != 0) _exit(12);
                if (!fs::exists(name)) _exit(13);
                raise(signal_number);
                _exit(14);
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
            EXPECT_EQ(WTERMSIG(status), signal_number);
            EXPECT_EQ(entries_in(dir.path()), 0);
        }
    }
}

}  // namespace
