/*
 * Holds json_string and xml_text against fixed file names: quotes and backslashes, XML's special
 * characters, control characters, valid UTF-8 left as it is, and each byte of an invalid sequence,
 * such as Latin-1, an overlong form, a cut-off sequence or a surrogate, replaced by one U+FFFD.
 */
#include "libsortlog/format/escape.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(escape, keeps_file_names_valid_in_json_and_xml) {
    struct escape_case {
        std::string text;
        std::string json;
        std::string xml;
    };
    const std::vector<escape_case> cases{
        {"test log.txt", "\"test log.txt\"", "test log.txt"},
        {"a\"b\\c", "\"a\\\"b\\\\c\"", "a&quot;b\\c"},
        {"<&'>", "\"<&'>\"", "&lt;&amp;&apos;&gt;"},
        {"tab\there\x01", "\"tab\\u0009here\\u0001\"", "tab\there\xEF\xBF\xBD"},
        {"caf\xC3\xA9 \xE2\x82\xAC", "\"caf\xC3\xA9 \xE2\x82\xAC\"", "caf\xC3\xA9 \xE2\x82\xAC"},
        // Latin-1, an overlong '/', a cut-off sequence and a surrogate.
        {"\xE9t\xC0\xAF\xE2\x82",
         "\"\xEF\xBF\xBDt\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"",
         "\xEF\xBF\xBDt\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"",
         "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const escape_case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(json_string(c.text), c.json);
        EXPECT_EQ(xml_text(c.text), c.xml);
    }
}

}  // namespace
