/*
 * Tests write_json and the date helpers. benchmarks_of reads the export back by its layout: one
 * field per line at six blanks, each benchmark opened by a line of four blanks and a brace. A
 * change to that layout therefore fails these tests even when the values are right. The cases
 * cover the context block, the machine fields, repetitions and their aggregates, dropping values
 * JSON cannot hold, and the UTC offset that iso_8601_date writes.
 */
#include "libsortlog/text/json.h"

#include <cmath>
#include <ctime>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/series.h"
#include "tests/sortlog/records.h"

namespace {

using fields = std::map<std::string, std::string>;

// The benchmarks of the export, each as its fields' texts (strings with
// their quotes). The writer puts one field on a line.
std::vector<fields> benchmarks_of(const std::string& json) {
    std::vector<fields> found;
    // Scanning starts at the benchmarks array, so context fields are never mistaken for a
    // benchmark's.
    const std::size_t start = json.find("\"benchmarks\": [");
    if (start == std::string::npos) return found;
    std::istringstream lines(json.substr(start));
    // Captures the key and the raw value text; the lazy match before an optional comma drops the
    // separator, so strings keep their quotes.
    const std::regex field("^      \"([a-z_]+)\": (.*?),?$");
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (line == "    {") found.emplace_back();
        if (std::regex_match(line, m, field)) found.back()[m[1]] = m[2];
    }
    return found;
}

json_context test_context() {
    // The executable name holds quotes so that the test checks their escaping in the output.
    return {"2026-01-31T12:00:00+01:00", "the \"log\".txt", 4, {}, "release", "0.9.1"};
}

std::string json_of(const std::vector<log_record>& records, const json_context& context) {
    std::ostringstream out;
    write_json(out, samples_of(records), context);
    return out.str();
}

TEST(write_json, holds_the_context_of_the_export) {
    // With no records, benchmarks is an empty array, and the name's quotes come out as \".
    const std::string json = json_of({}, test_context());
    EXPECT_EQ(json,
              "{\n"
              "  \"context\": {\n"
              "    \"date\": \"2026-01-31T12:00:00+01:00\",\n"
              "    \"executable\": \"the \\\"log\\\".txt\",\n"
              "    \"num_cpus\": 4,\n"
              "    \"caches\": [],\n"
              "    \"library_build_type\": \"release\",\n"
              "    \"sortlog_version\": \"0.9.1\",\n"
              "    \"json_schema_version\": 1\n"
              "  },\n"
              "  \"benchmarks\": []\n"
              "}\n");
    // An unknown thread count is left out, not invented.
    json_context unknown = test_context();
    // A count of 0 stands for unknown, and the field is then left out.
    unknown.num_cpus = 0;
    EXPECT_EQ(json_of({}, unknown).find("num_cpus"), std::string::npos);
}

// The machine the runs' records tell, in Google Benchmark's fields where it
// has one: its name, its CPUs (not the ideal's count) and its load.
TEST(write_json, names_the_machine_the_run_records_tell) {
    json_context told = test_context();
    // The machine's CPU count replaces the context's 4 in num_cpus, and its load is written as a
    // one-element load_avg.
    told.machine = {"box", "Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz", 8, 0.5};
    EXPECT_EQ(json_of({}, told),
              "{\n"
              "  \"context\": {\n"
              "    \"date\": \"2026-01-31T12:00:00+01:00\",\n"
              "    \"host_name\": \"box\",\n"
              "    \"executable\": \"the \\\"log\\\".txt\",\n"
              "    \"num_cpus\": 8,\n"
              "    \"cpu_model\": \"Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz\",\n"
              "    \"caches\": [],\n"
              "    \"load_avg\": [0.5],\n"
              "    \"library_build_type\": \"release\",\n"
              "    \"sortlog_version\": \"0.9.1\",\n"
              "    \"json_schema_version\": 1\n"
              "  },\n"
              "  \"benchmarks\": []\n"
              "}\n");
    // The parallel sort still runs on the ideal's threads.
    const std::vector<fields> benchmarks =
        benchmarks_of(json_of({passed_record(10000, 0.0007, 0.00035)}, told));
    // A parallel benchmark's threads still come from the context, 4, not from the machine's 8.
    EXPECT_EQ(benchmarks.back().at("threads"), "4");
}

TEST(write_json, gives_each_passing_entry_as_a_repetition_of_both_sorts) {
    // 10000: three passing runs; 15000: one pass and one failure; 22500: a failure only.
    std::vector<log_record> records{
        passed_record(10000, 0.000661, 0.000363), passed_record(15000, 0.001, 0.0005),
        passed_record(10000, 0.0007, 0.00035), passed_record(10000, 0.0008, 0.0004)};
    log_record failure;
    failure.kind = record_kind::parallel_failure;
    // Failures produce no benchmark, so only passing entries are named below.
    records.insert(records.begin() + 2, failure);  // run 1's 22500
    records.push_back(failure);                    // run 3's 15000
    const std::vector<fields> benchmarks = benchmarks_of(json_of(records, test_context()));

    std::vector<std::string> names;
    for (const fields& b : benchmarks) names.push_back(b.at("name"));
    // All std_sort benchmarks come before the tbb_parallel_sort ones. Within each, a size's
    // repetitions are followed by its mean, median, stddev and cv; 15000, with a single
    // repetition, gets no aggregates.
    const std::vector<std::string> expected_names{"\"std_sort/10000\"",
                                                  "\"std_sort/10000\"",
                                                  "\"std_sort/10000\"",
                                                  "\"std_sort/10000_mean\"",
                                                  "\"std_sort/10000_median\"",
                                                  "\"std_sort/10000_stddev\"",
                                                  "\"std_sort/10000_cv\"",
                                                  "\"std_sort/15000\"",
                                                  "\"tbb_parallel_sort/10000\"",
                                                  "\"tbb_parallel_sort/10000\"",
                                                  "\"tbb_parallel_sort/10000\"",
                                                  "\"tbb_parallel_sort/10000_mean\"",
                                                  "\"tbb_parallel_sort/10000_median\"",
                                                  "\"tbb_parallel_sort/10000_stddev\"",
                                                  "\"tbb_parallel_sort/10000_cv\"",
                                                  "\"tbb_parallel_sort/15000\""};
    ASSERT_EQ(names, expected_names);

    const fields& first = benchmarks[0];
    EXPECT_EQ(first.at("run_name"), "\"std_sort/10000\"");
    EXPECT_EQ(first.at("run_type"), "\"iteration\"");
    EXPECT_EQ(first.at("family_index"), "0");
    EXPECT_EQ(first.at("per_family_instance_index"), "0");
    // repetitions counts the size's passing entries, here 3; repetition_index counts from 0 within
    // them.
    EXPECT_EQ(first.at("repetitions"), "3");
    EXPECT_EQ(first.at("repetition_index"), "0");
    EXPECT_EQ(first.at("iterations"), "1");
    EXPECT_EQ(first.at("threads"), "1");
    // Seconds become whole microseconds: 0.000661 s is 661 us, and cpu_time repeats real_time.
    EXPECT_EQ(first.at("real_time"), "661");
    EXPECT_EQ(first.at("cpu_time"), "661");
    EXPECT_EQ(first.at("time_unit"), "\"us\"");
    // Only the parallel benchmarks carry the speedup counter.
    EXPECT_EQ(first.count("speedup"), 0u);
    EXPECT_EQ(benchmarks[2].at("repetition_index"), "2");
    // Index 7 is 15000, the family's second size, with its one passing run.
    EXPECT_EQ(benchmarks[7].at("per_family_instance_index"), "1");
    EXPECT_EQ(benchmarks[7].at("repetitions"), "1");

    const fields& parallel = benchmarks[8];
    EXPECT_EQ(parallel.at("family_index"), "1");
    EXPECT_EQ(parallel.at("threads"), "4");
    EXPECT_EQ(parallel.at("real_time"), "363");
    // The speedup is that entry's sequential time over its parallel time.
    EXPECT_EQ(std::stod(parallel.at("speedup")), 0.000661 / 0.000363);

    // Aggregates as Google Benchmark computes them: times 661, 700, 800.
    const fields& mean = benchmarks[3];
    EXPECT_EQ(mean.at("run_type"), "\"aggregate\"");
    EXPECT_EQ(mean.at("run_name"), "\"std_sort/10000\"");
    EXPECT_EQ(mean.at("aggregate_name"), "\"mean\"");
    EXPECT_EQ(mean.at("aggregate_unit"), "\"time\"");
    EXPECT_EQ(mean.at("iterations"), "3");
    EXPECT_EQ(mean.at("repetitions"), "3");
    EXPECT_EQ(mean.count("repetition_index"), 0u);
    // The mean is (661 + 700 + 800) / 3 = 720.333...
    EXPECT_NEAR(std::stod(mean.at("real_time")), 720.3333333333, 1e-9);
    // The median is the middle of 661, 700 and 800.
    EXPECT_EQ(benchmarks[4].at("real_time"), "700");
    // The deviations from 720.333 are 59.333, 20.333 and 79.667; dividing by n - 1 = 2 gives the
    // sample standard deviation.
    const double stddev = std::sqrt((59.3333333333 * 59.3333333333 + 20.3333333333 * 20.3333333333 +
                                     79.6666666667 * 79.6666666667) /
                                    2);
    EXPECT_NEAR(std::stod(benchmarks[5].at("real_time")), stddev, 1e-6);
    EXPECT_EQ(benchmarks[6].at("aggregate_unit"), "\"percentage\"");
    // cv is stddev over mean, written as a fraction even though its unit is "percentage".
    EXPECT_NEAR(std::stod(benchmarks[6].at("real_time")), stddev / 720.3333333333, 1e-9);
    // The speedup counter is aggregated with the times.
    EXPECT_NEAR(std::stod(benchmarks[12].at("speedup")), 2.0, 1e-12);  // the median
}

// Past an overlap the entries are repetitions of no known run: each still
// counts, without a repetition_index a reader could take for its run.
TEST(write_json, gives_no_repetition_index_from_where_runs_overlapped_on) {
    const std::vector<fields> benchmarks =
        benchmarks_of(json_of(overlapped_runs(), test_context()));
    std::vector<std::string> indices_at_10000;
    std::size_t at_22500 = 0;
    for (const fields& b : benchmarks) {
        // Aggregates carry no repetition_index, so only the repetitions are checked.
        if (b.at("run_type") != "\"iteration\"") continue;
        const auto index = b.find("repetition_index");
        if (b.at("run_name") == "\"std_sort/10000\"") {
            EXPECT_EQ(b.at("repetitions"), "3");
            indices_at_10000.push_back(index == b.end() ? "none" : index->second);
        }
        if (b.at("run_name") == "\"tbb_parallel_sort/22500\"") {
            ++at_22500;
            EXPECT_EQ(index == b.end() ? "none" : index->second, "0");
        }
    }
    // The first 10000 entry keeps index 0; the two past the overlap have none, while repetitions
    // still counts all 3.
    EXPECT_EQ(indices_at_10000, (std::vector<std::string>{"0", "none", "none"}));
    // Exactly one parallel entry at 22500, and it keeps index 0.
    EXPECT_EQ(at_22500, 1u);
}

TEST(write_json, leaves_out_values_that_json_cannot_hold) {
    std::vector<log_record> records{passed_record(10000, 0.5, 0.25),
                                    passed_record(10000, inf, 0.25),
                                    passed_record(10000, 0.5, 0.0)};  // speedup inf
    records.push_back(passed_record(10000, 0.5, std::nan("")));
    // One valid entry, then an infinite sequential time, a zero parallel time, a NaN time and a
    // time too large in microseconds.
    records.push_back(passed_record(10000, 1e305, 0.25));  // would overflow in microseconds
    const std::string json = json_of(records, test_context());
    const std::vector<fields> benchmarks = benchmarks_of(json);
    // Only the valid entry survives, as one std_sort and one tbb_parallel_sort benchmark, each
    // with one repetition.
    ASSERT_EQ(benchmarks.size(), 2u);
    EXPECT_EQ(benchmarks[0].at("repetitions"), "1");
    // No inf or nan text appears anywhere in the export.
    EXPECT_EQ(json.find("inf"), std::string::npos);
    EXPECT_EQ(json.find("nan"), std::string::npos);
}

TEST(json_date_now, is_iso_8601_with_the_offset) {
    // The regex requires a date, a T, the time, then a sign and an hh:mm offset.
    EXPECT_TRUE(std::regex_match(json_date_now(),
                                 std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d)")))
        << json_date_now();
}

// A moment as the C library breaks it down: year, day of the year (from 0),
// month (from 1), day, hour, minute.
std::tm broken_down(int year, int yday, int month, int day, int hour, int minute) {
    // Value-initialised, so the fields not set here are zero; tm_year counts from 1900 and tm_mon
    // from 0.
    std::tm t{};
    t.tm_year = year - 1900;
    // tm_yday is set with the year, so the cases can put local time and UTC on different days or
    // years.
    t.tm_yday = yday;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    return t;
}

TEST(json_date_now, the_offset_is_local_time_less_utc_across_days_and_years) {
    struct offset_case {
        std::tm local;
        std::tm utc;
        const char* date;
    };
    // Each expected text is the local time with local minus UTC as its offset. For example, 17:04
    // against 11:34 on the same day gives +05:30. Local 00:45 on the next day against 11:00 gives
    // 24:45 - 11:00 = +13:45.
    const offset_case cases[] = {
        {broken_down(2026, 30, 1, 31, 12, 34), broken_down(2026, 30, 1, 31, 11, 34),
         "2026-01-31T12:34:00+01:00"},
        {broken_down(2026, 30, 1, 31, 12, 34), broken_down(2026, 30, 1, 31, 12, 34),
         "2026-01-31T12:34:00+00:00"},
        // India, and Newfoundland: half hours.
        {broken_down(2026, 30, 1, 31, 17, 4), broken_down(2026, 30, 1, 31, 11, 34),
         "2026-01-31T17:04:00+05:30"},
        {broken_down(2026, 30, 1, 31, 8, 4), broken_down(2026, 30, 1, 31, 11, 34),
         "2026-01-31T08:04:00-03:30"},
        // Local time already in the next day, or the next year; or still in
        // the last one.
        {broken_down(2026, 31, 2, 1, 0, 45), broken_down(2026, 30, 1, 31, 11, 0),
         "2026-02-01T00:45:00+13:45"},
        {broken_down(2026, 0, 1, 1, 0, 30), broken_down(2025, 364, 12, 31, 23, 30),
         "2026-01-01T00:30:00+01:00"},
        {broken_down(2025, 364, 12, 31, 19, 0), broken_down(2026, 0, 1, 1, 0, 0),
         "2025-12-31T19:00:00-05:00"},
    };
    // The same two broken-down times always give the same text, without reading the system clock.
    for (const offset_case& c : cases) EXPECT_EQ(iso_8601_date(c.local, c.utc), c.date);
}

}  // namespace
