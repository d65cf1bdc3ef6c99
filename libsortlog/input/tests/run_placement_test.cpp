/*
 * Tests how the placer divides log records into runs of the series sizes. records_of turns a short
 * notation into records, one token per record and line: a number is a passing size, "s" a serial
 * failure, "p" a parallel failure. The placement tests check each record's series position, that
 * failures take the next position, and that sizes off the series are set aside. The run_placer
 * tests check where overlapping runs are reported, how many runs came before, where an overlap
 * ends, and how runs told apart are counted and numbered, including after skipped text.
 */
#include "libsortlog/input/run_placement.h"

#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/series.h"
#include "tests/sortlog/records.h"

namespace {

// Every series size once, in series order, written in the notation records_of reads.
std::string full_run() {
    std::string run;
    for (const int n : series_sizes()) run += std::to_string(n) + " ";
    return run;
}

// Positions 0 to n - 1: the entries of a run that placed every size.
std::vector<std::size_t> all_positions() {
    std::vector<std::size_t> positions(series_sizes().size());
    std::iota(positions.begin(), positions.end(), 0);
    return positions;
}

struct placement_case {
    const char* name;
    std::string records;
    std::vector<std::vector<std::size_t>> positions;  // per run
};

TEST(place_in_runs, splits_the_log_into_runs_of_the_series) {
    const std::vector<placement_case> cases{
        {"one full run", full_run(), {all_positions()}},
        {"two full runs back to back", full_run() + full_run(), {all_positions(), all_positions()}},
        {"a stopped run, then a new one", "10000 15000 22500 10000 15000", {{0, 1, 2}, {0, 1}}},
        {"the same size twice", "10000 10000", {{0}, {0}}},
        {"a failure takes the next position", "10000 s 22500 p", {{0, 1, 2, 3}}},
        {"a failure opens the log", "p 15000", {{0, 1}}},
        {"a failure after the last size opens a new run",
         full_run() + "s 15000",
         {all_positions(), {0, 1}}},
        {"a run whose first records were lost", "50625 75937 10000", {{4, 5}, {0}}},
        {"a lost record leaves a gap", "10000 33750 50625", {{0, 3, 4}}},
        // Without a size the failure cannot tell that a new run began: it
        // joins the stopped run, and the new run is seen at its next pass.
        {"a new run opening with a failure after a stopped run",
         "10000 15000 s 22500",
         {{0, 1, 2}, {2}}},
    };
    const std::vector<int> sizes = series_sizes();
    for (const placement_case& c : cases) {
        SCOPED_TRACE(c.name);
        const placed_log placed = place_in_runs(records_of(c.records), sizes);
        EXPECT_TRUE(placed.unplaced.empty());
        std::vector<std::vector<std::size_t>> positions;
        for (const log_run& run : placed.runs) {
            positions.emplace_back();
            for (const run_entry& e : run.entries) {
                positions.back().push_back(e.position);
                // This holds for failures too, because they take the size of the position they are
                // given.
                EXPECT_EQ(e.size, sizes[e.position]);
            }
        }
        EXPECT_EQ(positions, c.positions);
    }
}

// The failure tokens are the third and fourth records: they take positions 2 and 3 (22500 and
// 33750) and keep their own kind and line.
TEST(place_in_runs, failures_get_the_size_of_their_position_and_keep_their_record) {
    const placed_log placed = place_in_runs(records_of("10000 15000 p s"), series_sizes());
    ASSERT_EQ(placed.runs.size(), 1u);
    const std::vector<run_entry>& entries = placed.runs[0].entries;
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[2].size, 22500);
    EXPECT_EQ(entries[2].record.kind, record_kind::parallel_failure);
    EXPECT_EQ(entries[3].size, 33750);
    EXPECT_EQ(entries[3].record.line, 4);
}

// 12345 and -1 are not series sizes. They go to unplaced with their lines, and 10000 and 15000
// still form one run of two entries.
TEST(place_in_runs, sets_aside_sizes_outside_the_series_without_breaking_the_run) {
    const placed_log placed = place_in_runs(records_of("10000 12345 15000 -1"), series_sizes());
    ASSERT_EQ(placed.runs.size(), 1u);
    EXPECT_EQ(placed.runs[0].entries.size(), 2u);
    ASSERT_EQ(placed.unplaced.size(), 2u);
    EXPECT_EQ(placed.unplaced[0].size, 12345);
    EXPECT_EQ(placed.unplaced[0].line, 2);
    EXPECT_EQ(placed.unplaced[1].size, -1);
}

// An overlap names the first line of the run in which it is seen and the number of runs before
// that run. last_line stays 0 here because no clean run follows to end it.
TEST(run_placer, names_where_runs_overlapped_and_how_many_runs_came_before) {
    struct overlap_case {
        std::string name;
        std::string records;
        long long line;  // 0: no overlap
        std::size_t runs_before;
    };
    const std::string full = full_run();
    // The first line after one full run: lines are numbered from 1, one per record.
    const long long after_full = static_cast<long long>(series_sizes().size()) + 1;
    // A repeated 10000 followed by a single 15000 is read as a stopped run followed by a new one.
    // A second 15000 shows that two runs were writing at once.
    const overlap_case cases[] = {
        {"runs one after another", full + full, 0, 0},
        {"a run stopped after its first size, then another", "10000 10000 15000", 0, 0},
        {"a stopped run, then one opening with a failure", "10000 15000 22500 s 15000", 0, 0},
        {"a run whose first records were lost", "50625 75937 10000", 0, 0},
        {"two runs started together", "10000 10000 15000 15000 22500 22500", 1, 0},
        {"a size again in its run", "10000 15000 22500 15000", 1, 0},
        {"two together after a whole run", full + "10000 10000 15000 15000", after_full, 1},
        // Runs that stopped early just before may be the other half.
        {"a second run started part-way through the first", full + "10000 15000 10000 22500 15000",
         after_full, 1},
    };
    for (const overlap_case& c : cases) {
        SCOPED_TRACE(c.name);
        const placed_log placed = place_in_runs(records_of(c.records), series_sizes());
        ASSERT_EQ(placed.overlaps.size(), c.line == 0 ? 0u : 1u);
        if (c.line != 0) {
            EXPECT_EQ(placed.overlaps[0].line, c.line);
            EXPECT_EQ(placed.overlaps[0].runs_before, c.runs_before);
            EXPECT_EQ(placed.overlaps[0].last_line, 0);
        }
    }
}

// Two runs of the first count sizes written at once, record for record.
std::string interleaved(std::size_t count) {
    std::string records;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string size = std::to_string(series_sizes()[i]) + " ";
        records += size + size;
    }
    return records;
}

// An overlap's stretch runs from its line to the line before the first run after it known to be
// clean, or to the end (0). The runs starting inside the stretch are not told apart.
TEST(run_placer, tells_runs_apart_again_from_the_first_clean_run_after_an_overlap) {
    struct stretch {
        long long line;
        long long last_line;  // 0: to the end
    };
    struct resume_case {
        std::string name;
        std::string records;
        std::vector<stretch> set_apart;
        std::size_t told_apart;
    };
    const std::string full = full_run();
    const auto runs = [&full](int count) {
        std::string records;
        for (int i = 0; i < count; ++i) records += full;
        return records;
    };
    const std::size_t n = series_sizes().size();
    const auto l = static_cast<long long>(n);
    std::string with_a_stranger = full;
    with_a_stranger.insert(full.find(' ') + 1, "12345 ");
    const resume_case cases[] = {
        {"two runs, an overlap, six runs",
         runs(2) + interleaved(n) + runs(6),
         {{2 * l + 1, 4 * l}},
         8},
        {"an overlap at the very end", runs(2) + interleaved(n), {{2 * l + 1, 0}}, 2},
        // The first clean run follows a series cut short: not known to be clean.
        {"an overlap that ends with a partial series",
         runs(2) + interleaved(n - 1) + runs(6),
         {{2 * l + 1, 2 * l + 2 * (l - 1) + l}},
         7},
        {"a run after the overlap that stops early, then two runs",
         full + interleaved(n) + "10000 15000 " + runs(2),
         {{l + 1, 3 * l + 2 + l}},
         2},
        {"a clean run still going at the end",
         full + interleaved(n) + "10000 15000 22500",
         {{l + 1, 0}},
         1},
        {"a size outside the series in the first run after",
         full + interleaved(n) + with_a_stranger + full,
         {{l + 1, 4 * l + 1}},
         2},
        {"runs overlapping twice",
         full + interleaved(n) + runs(2) + interleaved(n) + full,
         {{l + 1, 3 * l}, {5 * l + 1, 7 * l}},
         4},
    };
    for (const resume_case& c : cases) {
        SCOPED_TRACE(c.name);
        const placed_log placed = place_in_runs(records_of(c.records), series_sizes());
        ASSERT_EQ(placed.overlaps.size(), c.set_apart.size());
        for (std::size_t i = 0; i < c.set_apart.size(); ++i) {
            EXPECT_EQ(placed.overlaps[i].line, c.set_apart[i].line);
            EXPECT_EQ(placed.overlaps[i].last_line, c.set_apart[i].last_line);
        }
        // runs_told_apart counts the runs left once those starting inside a stretch are set aside.
        EXPECT_EQ(runs_told_apart(placed.overlaps, placed.runs.size()), c.told_apart);
        // A run is told apart unless it starts among the lines set apart, and
        // the runs told apart are numbered in log order from 0.
        std::size_t next = 0;
        for (std::size_t r = 0; r < placed.runs.size(); ++r) {
            // A run is judged by the line of its first entry, so every run is expected to hold at
            // least one entry.
            const long long first = placed.runs[r].entries.front().record.line;
            bool set_apart = false;
            for (const stretch& s : c.set_apart) {
                set_apart =
                    set_apart || (first >= s.line && (s.last_line == 0 || first <= s.last_line));
            }
            const std::optional<std::size_t> index = told_apart_index(placed.overlaps, r);
            EXPECT_EQ(index.has_value(), !set_apart) << "run " << r;
            if (index) {
                EXPECT_EQ(*index, next++) << "run " << r;
            }
        }
        EXPECT_EQ(next, c.told_apart);
    }
}

// Records 0 to n - 1 are a full run, n to 3n - 1 the interleaved runs, then two full runs. Text is
// reported skipped just before index 3n.
TEST(run_placer, does_not_end_an_overlap_at_a_run_after_skipped_text) {
    // Records may have been lost in the text: the run after it is not known
    // to be clean, the next one is.
    const std::vector<int> sizes = series_sizes();
    const std::vector<log_record> records =
        records_of(full_run() + interleaved(sizes.size()) + full_run() + full_run());
    run_placer placer(sizes);
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (i == 3 * sizes.size()) placer.text_skipped();
        placer.place(records[i]);
        // After the run that follows the skipped text, at index 4n - 1, the overlap must still be
        // open.
        if (i == 4 * sizes.size() - 1) {
            ASSERT_EQ(placer.overlaps().size(), 1U);
            EXPECT_EQ(placer.overlaps()[0].last_line, 0);
        }
    }
    ASSERT_EQ(placer.overlaps().size(), 1U);
    EXPECT_EQ(placer.overlaps()[0].last_line, static_cast<long long>(4 * sizes.size()));
    EXPECT_EQ(runs_told_apart(placer.overlaps(), placer.run_count()), 2U);
}

// After a full run, a run starting at 50625 is reported as an overlap unless text was skipped just
// before. In that case it is taken as a run that lost its first records. Either way it counts as a
// second run.
TEST(run_placer, takes_a_run_after_skipped_text_for_one_that_lost_its_first_records) {
    const std::vector<int> sizes = series_sizes();
    for (const bool skipped : {false, true}) {
        run_placer placer(sizes);
        for (const log_record& r : records_of(full_run())) placer.place(r);
        if (skipped) placer.text_skipped();
        for (const log_record& r : records_of("50625 75937")) placer.place(r);
        EXPECT_EQ(placer.overlaps().empty(), skipped);
        EXPECT_EQ(placer.run_count(), 2U);
    }
}

}  // namespace
