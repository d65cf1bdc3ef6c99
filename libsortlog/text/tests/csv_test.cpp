/*
 * Tests write_csv on samples built from test records. Each entry gets one row under a fixed
 * header, and a failure leaves its time and speedup cells empty. An empty log gives only the
 * header. Entries past an overlap keep their values but get an empty run cell.
 */
#include "libsortlog/text/csv.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/series.h"
#include "tests/sortlog/records.h"

namespace {

TEST(write_csv, writes_one_row_per_entry_under_the_header) {
    std::vector<log_record> records = records_of("10000 s 10000");
    // The first entry gets passing times and the second a location. The expected rows then show a
    // passed row with an empty location, and a serial failure with empty timings and location 42.
    records[0] = passed_record(10000, 0.001234, 0.000617);
    records[1].location = 42;
    std::ostringstream out;
    write_csv(out, samples_of(records));
    // The speedup is sequential over parallel at six decimals: 0.001234 / 0.000617 gives 2.000000.
    EXPECT_EQ(out.str(),
              "run,position,size,status,sequential_s,parallel_s,speedup,location\n"
              "1,1,10000,passed,0.001234,0.000617,2.000000,\n"
              "1,2,15000,serial_failure,,,,42\n"
              "2,1,10000,passed,0.500000,0.250000,2.000000,\n");
}

TEST(write_csv, names_parallel_failures_and_writes_only_the_header_for_an_empty_log) {
    std::ostringstream out;
    write_csv(out, samples_of(records_of("p")));
    EXPECT_EQ(out.str(),
              "run,position,size,status,sequential_s,parallel_s,speedup,location\n"
              "1,1,10000,parallel_failure,,,,0\n");
    std::ostringstream empty;
    write_csv(empty, samples_of({}));
    EXPECT_EQ(empty.str(), "run,position,size,status,sequential_s,parallel_s,speedup,location\n");
}

TEST(write_csv, numbers_no_run_from_where_runs_overlapped_on) {
    const log_samples samples = samples_of(overlapped_runs());
    // These preconditions pin the overlap the rest of the test relies on.
    ASSERT_EQ(samples.overlaps.size(), 1u);
    ASSERT_EQ(samples.overlaps[0].line, 19);
    std::ostringstream out;
    write_csv(out, samples);
    std::istringstream rows(out.str());
    std::vector<std::string> lines;
    for (std::string line; std::getline(rows, line);) lines.push_back(line);
    // One header, one row for each series size in run 1, then the 4 entries past the overlap.
    ASSERT_EQ(lines.size(), 1 + series_sizes().size() + 4);
    for (std::size_t i = 1; i <= series_sizes().size(); ++i) {
        // rfind with position 0 checks only the prefix, here run number 1.
        EXPECT_EQ(lines[i].rfind("1,", 0), 0u) << lines[i];
    }
    // Each entry keeps its size and values, in no run.
    std::vector<std::string> overlapped(lines.end() - 4, lines.end());
    // Sorted so the check does not depend on the order in which the overlapped entries are
    // written.
    std::sort(overlapped.begin(), overlapped.end());
    EXPECT_EQ(overlapped,
              (std::vector<std::string>{",1,10000,passed,0.500000,0.250000,2.000000,",
                                        ",1,10000,passed,0.500000,0.250000,2.000000,",
                                        ",2,15000,passed,0.500000,0.250000,2.000000,",
                                        ",2,15000,passed,0.500000,0.250000,2.000000,"}));
}

}  // namespace
