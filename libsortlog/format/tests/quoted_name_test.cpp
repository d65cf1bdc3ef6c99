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
    };
    for (const name_case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(quoted_name(c.name), c.quoted);
        EXPECT_EQ(name_as_needed(c.name), c.as_needed);
    }
}

}  // namespace
