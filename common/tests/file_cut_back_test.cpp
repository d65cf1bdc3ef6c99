#include "common/file_cut_back.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/scratch_directory.h"

namespace {

const std::string earlier = "\nSize = 10000 \nSequential time = 0.000562 \n";
const std::string other_line = "#another writer's line\n";

// The file as a text-mode stream reads it: the same on Windows, where each
// newline is CR LF in the file.
std::string text_in(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The writes of one record that a failure stopped part-way, with what another
// descriptor appends after each of them (empty: nothing).
struct cut_case {
    const char* name;
    std::string before;  // the log before the record
    std::vector<std::string> record_parts;
    std::vector<std::string> appended_after;
    bool cut;
    std::string left;  // the file after the cut-back
};

// A record's parts written, another writer's line appended in between or
// after, then the cut-back, in that order: the other writer's line always
// survives, and the record is taken back only while nothing follows it. An
// empty log puts the record's first byte at offset 0, where "none written"
// and "written from the start" lie side by side.
TEST(file_cut_back, takes_back_its_own_bytes_and_never_another_writers) {
    const cut_case cases[] = {
        {"a partial record alone", earlier, {"\nSize = 15000 \nSequ"}, {""}, true, earlier},
        {"a partial record written in two parts",
         earlier,
         {"\nSize = 15000 \n", "Sequ"},
         {"", ""},
         true,
         earlier},
        {"another writer's line after the partial record",
         earlier,
         {"\nSize = 15000 \nSequ"},
         {other_line},
         false,
         earlier + "\nSize = 15000 \nSequ" + other_line},
        {"another writer's line between the record's parts",
         earlier,
         {"\nSize = 15000 \n", "Sequ"},
         {other_line, ""},
         false,
         earlier + "\nSize = 15000 \n" + other_line + "Sequ"},
        {"a partial record alone in an empty log", "", {"\nSize = 15000 \nSequ"}, {""}, true, ""},
        {"a partial record in two parts in an empty log",
         "",
         {"\nSize = 15000 \n", "Sequ"},
         {"", ""},
         true,
         ""},
        {"another writer's line between the parts in an empty log",
         "",
         {"\nSize = 15000 \n", "Sequ"},
         {other_line, ""},
         false,
         "\nSize = 15000 \n" + other_line + "Sequ"},
    };
    for (const cut_case& c : cases) {
        SCOPED_TRACE(c.name);
        scratch_directory dir;
        const std::string path = (dir.path() / "test log.txt").string();
        write_file(path, c.before);
        // Both append, as the benchmark opens the log and as a shell's >> does.
        std::FILE* log = std::fopen(path.c_str(), "a");
        ASSERT_NE(log, nullptr);
        std::FILE* other = std::fopen(path.c_str(), "a");
        ASSERT_NE(other, nullptr);

        written_part part;
        for (std::size_t i = 0; i < c.record_parts.size(); ++i) {
            const std::string& text = c.record_parts[i];
            const appended a = write_once(log, text.data(), text.size());
            ASSERT_EQ(a.characters, static_cast<long long>(text.size()));
            add_written(part, text.data(), a);
            const std::string& theirs = c.appended_after[i];
            ASSERT_TRUE(std::fputs(theirs.c_str(), other) >= 0 && std::fflush(other) == 0);
        }
        EXPECT_EQ(part.start, static_cast<long long>(c.before.size()));
        EXPECT_EQ(take_back(log, part), c.cut);
        EXPECT_EQ(text_in(path), c.left);
        std::fclose(other);
        std::fclose(log);
    }
}

}  // namespace
