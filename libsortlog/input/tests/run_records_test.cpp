#include "libsortlog/input/run_records.h"

#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace {

TEST(parse_run_record, takes_what_sortlog_uses_and_refuses_what_is_no_record) {
    // sortrun's own line, fields sortlog does not use included.
    const auto whole = parse_run_record(
        R"({"round":1,"start":"2026-12-13T19:30:01.123Z","wall_seconds":3.500,"cpus":[0,2],)"
        R"("others_cpu":0.500,"status":"ended by signal 6 (\"Aborted\")\u0021","records":18,)"
        R"("load_before":1.2e0,"extra":{"a":[true,false,null,-1]}})");
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->records, 18U);
    EXPECT_EQ(whole->cpus, (std::vector<unsigned>{0, 2}));
    EXPECT_EQ(whole->others_cpu, 0.5);
    EXPECT_EQ(whole->round, 1U);
    EXPECT_EQ(whole->session, "");
    // The session and round that pair runs; one of the wrong kind is not
    // told, and costs the record nothing else.
    const auto paired = parse_run_record(R"({"session":"2026-12-13T19:30:00.001Z/47","round":7,"records":1})");
    ASSERT_TRUE(paired);
    EXPECT_EQ(paired->session, "2026-12-13T19:30:00.001Z/47");
    EXPECT_EQ(paired->round, 7U);
    for (const char* line : {R"({"session":7,"round":0,"records":1,"others_cpu":0.5})",
                             R"({"session":null,"round":"7","records":1,"others_cpu":0.5})",
                             R"({"round":1.5,"records":1,"others_cpu":0.5})"}) {
        const auto unpaired = parse_run_record(line);
        ASSERT_TRUE(unpaired) << line;
        EXPECT_EQ(unpaired->session, "") << line;
        EXPECT_EQ(unpaired->round, 0U) << line;
        EXPECT_EQ(unpaired->others_cpu, 0.5) << line;
    }
    const auto bare = parse_run_record(R"( {"records": 0, "cpus": []} )");
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->others_cpu);
    EXPECT_TRUE(bare->cpus.empty());
    EXPECT_EQ(parse_run_record(R"({"records":3,"others_cpu":5e-1})")->others_cpu, 0.5);

    for (const char* line : {
             R"({"round":1,"records":18,"cpus":[0,1],"others_cpu":0.5)",  // cut short
             R"({"round":1,"records":18,"cpus":[0,)",
             R"({"round":1,"rec)",
             R"({"round":1})",                       // no records
             R"({"records":-1})", R"({"records":1.5})", R"({"records":"18"})",
             R"({"records":18,"cpus":[-1]})", R"({"records":18,"cpus":0})",
             R"({"records":18,"others_cpu":-0.1})", R"({"records":18,"others_cpu":"high"})",
             R"({"records":18,"others_cpu":01})",    // no JSON number
             R"({"records":18,"x":"\q"})",           // no JSON escape
             R"({"records":18,"x":tru})",
             R"({"records":18} {"records":18})",     // two objects on a line
             R"({"records":18},)",
             R"([{"records":18}])",
             "{\"records\":18,\"x\":\"a\tb\"}",      // a raw control character
             "",
         }) {
        EXPECT_FALSE(parse_run_record(line)) << line;
    }
    // A line of brackets no deeper than any record could be nested.
    EXPECT_FALSE(parse_run_record("{\"records\":1,\"x\":" + std::string(100000, '[')));
}

// A line cut short by a failed write, or any line that is no record, is
// skipped and named by its line; the ones after it are read on.
TEST(read_run_records, skips_and_counts_the_lines_that_are_no_record) {
    std::istringstream in(
        "{\"records\":18,\"others_cpu\":0.1}\n"
        "{\"records\":18,\"oth\n"
        "\n"
        "{\"records\":3,\"others_cpu\":0.7}\r\n"
        "not json\n"
        "{\"records\":18,\"cpus\":[1]");
    const run_records_reading reading = read_run_records(in);
    ASSERT_EQ(reading.records.size(), 2U);
    EXPECT_EQ(reading.records[0].line, 1);
    EXPECT_EQ(reading.records[1].line, 4);
    EXPECT_EQ(reading.records[1].records, 3U);
    EXPECT_EQ(reading.skipped_lines, (std::vector<long long>{2, 5, 6}));
}

}  // namespace
