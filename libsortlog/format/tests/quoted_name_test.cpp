#include "libsortlog/format/quoted_name.h"

#include <string>

#include <gtest/gtest.h>

namespace {

struct name_case {
    const char* name;
    const char* quoted;     // quoted_name
    const char* as_needed;  // name_as_needed
};

// The forms are those of GNU ls --quoting-style=shell-escape-always and
// shell-escape in a UTF-8 locale.
TEST(quoted_name, controls_are_escaped_and_names_quoted_as_coreutils_does) {
    const name_case cases[] = {
        {"log.txt", "'log.txt'", "log.txt"},
        {"my log.txt", "'my log.txt'", "'my log.txt'"},
        // ESC ] 0 ; ... BEL retitles a terminal, ESC [ 31 m recolours it.
        {"\x1b]0;owned\a", "''$'\\033'']0;owned'$'\\a'", "''$'\\033'']0;owned'$'\\a'"},
        {"\x1b[31mred", "''$'\\033''[31mred'", "''$'\\033''[31mred'"},
        // A newline would start a forged message line.
        {"a\nsortlog: forged", "'a'$'\\n''sortlog: forged'", "'a'$'\\n''sortlog: forged'"},
        {"a\n", "'a'$'\\n'", "'a'$'\\n'"},
        {"it's", "\"it's\"", "\"it's\""},
        {"it's $5", "'it'\\''s $5'", "'it'\\''s $5'"},
        {"caf\xc3\xa9", "'caf\xc3\xa9'", "caf\xc3\xa9"},
        // A byte of no UTF-8 character, and the C1 control CSI.
        {"\xff", "''$'\\377'", "''$'\\377'"},
        {"\xc2\x9b", "''$'\\302\\233'", "''$'\\302\\233'"},
        {"\x7f", "''$'\\177'", "''$'\\177'"},
        {"", "''", "''"},
        {"x=", "'x='", "'x='"},
        {"~x", "'~x'", "'~x'"},
        {"a~b#c", "'a~b#c'", "a~b#c"},
        {"-x", "'-x'", "-x"},
        {"dir/{a}%+,:@_.b", "'dir/{a}%+,:@_.b'", "dir/{a}%+,:@_.b"},
        // Format controls reorder or hide what follows: a right-to-left
        // override, an isolate's end, a zero-width space, a byte-order mark;
        // and the marks of a name in a report, which no name may forge.
        {"ev\xe2\x80\xaeil.txt", "'ev'$'\\342\\200\\256''il.txt'",
         "'ev'$'\\342\\200\\256''il.txt'"},
        {"a\xe2\x81\xa9", "'a'$'\\342\\201\\251'", "'a'$'\\342\\201\\251'"},
        {"a\xe2\x80\x8b" "b", "'a'$'\\342\\200\\213''b'", "'a'$'\\342\\200\\213''b'"},
        {"\xef\xbb\xbf" "a", "''$'\\357\\273\\277''a'", "''$'\\357\\273\\277''a'"},
        {"\xee\x80\x81" "x", "''$'\\356\\200\\201''x'", "''$'\\356\\200\\201''x'"},
        // Letters of other scripts are printable, right-to-left ones too.
        {"\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d", "'\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d'",
         "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d"},
    };
    for (const name_case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(quoted_name(c.name), c.quoted);
        EXPECT_EQ(name_as_needed(c.name), c.as_needed);
    }
}

TEST(name_span, each_writer_sets_a_name_apart_without_its_marks) {
    const std::string text = "in " + name_span("a b") + " and " + name_span("c");
    EXPECT_EQ(text.find("a b"), text.find(name_start) + name_start.size() + 1);
    const auto tagged = [](std::string_view part, bool name) {
        return name ? "<" + std::string(part) + ">" : std::string(part);
    };
    EXPECT_EQ(render_names(text, tagged), "in <'a b'> and <'c'>");
    // A mark without its end is left as it is: nothing is lost.
    EXPECT_EQ(render_names("x " + std::string(name_start) + "y", tagged),
              "x " + std::string(name_start) + "y");
}

}  // namespace
