/*
 * Checks the --cpus handling: read_cpu_counts turns text into a cpu_count_list or an error
 * message, counts_for turns that list into the CPU counts to run with, spread_cpus picks which
 * CPUs serve a count, and cpu_list_text writes CPU numbers back as short text.
 */
#include "runner/cpu_sets.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(read_cpu_counts, reads_lists_ranges_and_all_and_refuses_the_rest) {
    struct accepted {
        const char* text;
        std::vector<unsigned> counts;
    };
    // Accepted lists come back sorted whatever order the text gives: 8,1-2,4 reads as 1,2,4,8.
    const accepted good[] = {
        {"1,2,4", {1, 2, 4}},
        {"1-3", {1, 2, 3}},
        {"8,1-2,4", {1, 2, 4, 8}},
        {"5", {5}},
        {"2-2", {2}},
    };
    for (const accepted& c : good) {
        // A fresh list for each case, so nothing from an earlier case can carry into the check.
        cpu_count_list list;
        EXPECT_EQ(read_cpu_counts(c.text, list), "") << c.text;
        EXPECT_FALSE(list.all) << c.text;
        EXPECT_EQ(list.counts, c.counts) << c.text;
    }
    cpu_count_list all;
    EXPECT_EQ(read_cpu_counts("all", all), "");
    EXPECT_TRUE(all.all);

    struct refused {
        const char* text;
        const char* message;
    };
    // Zero, a falling range and a repeated count get messages of their own; anything else
    // malformed, numbers too large to hold included, gets the general one quoting the whole text.
    const refused bad[] = {
        {"0", "--cpus needs counts above 0, not '0'"},
        {"0-2", "--cpus needs counts above 0, not '0-2'"},
        {"3-1", "--cpus needs each range from low to high, not '3-1'"},
        {"2,2", "--cpus names 2 twice in '2,2'"},
        {"1-3,2", "--cpus names 2 twice in '1-3,2'"},
        {"x", "--cpus needs CPU counts such as 1,2,4 or 1-8 or all, not 'x'"},
        {"", "--cpus needs CPU counts such as 1,2,4 or 1-8 or all, not ''"},
        {"1,", "--cpus needs CPU counts such as 1,2,4 or 1-8 or all, not '1,'"},
        {"1-", "--cpus needs CPU counts such as 1,2,4 or 1-8 or all, not '1-'"},
        {"-1", "--cpus needs CPU counts such as 1,2,4 or 1-8 or all, not '-1'"},
        {"1-2-3", "--cpus needs CPU counts such as 1,2,4 or 1-8 or all, not '1-2-3'"},
        {"2 ", "--cpus needs CPU counts such as 1,2,4 or 1-8 or all, not '2 '"},
        {"ALL", "--cpus needs CPU counts such as 1,2,4 or 1-8 or all, not 'ALL'"},
        {"99999999999", "--cpus needs CPU counts such as 1,2,4 or 1-8 or all, not '99999999999'"},
        {"1-4000000000", "--cpus needs CPU counts such as 1,2,4 or 1-8 or all, not '1-4000000000'"},
    };
    for (const refused& c : bad) {
        cpu_count_list list;
        EXPECT_EQ(read_cpu_counts(c.text, list), c.message) << c.text;
    }
}

// With all, counts double from 1 while below the CPU count and then end on it: 6 CPUs give 1,2,4
// and then 6 rather than 8; listed counts are kept as given, even above the CPUs.
TEST(counts_for, all_doubles_up_to_the_cpus_and_ends_on_their_count) {
    cpu_count_list all;
    all.all = true;
    EXPECT_EQ(counts_for(all, 1), (std::vector<unsigned>{1}));
    EXPECT_EQ(counts_for(all, 2), (std::vector<unsigned>{1, 2}));
    EXPECT_EQ(counts_for(all, 6), (std::vector<unsigned>{1, 2, 4, 6}));
    EXPECT_EQ(counts_for(all, 8), (std::vector<unsigned>{1, 2, 4, 8}));
    cpu_count_list listed;
    listed.counts = {1, 3};
    EXPECT_EQ(counts_for(listed, 2), (std::vector<unsigned>{1, 3}));
}

TEST(spread_cpus, takes_one_cpu_of_each_core_before_a_sibling) {
    // Linux's usual numbering: CPUs 0-3 the first thread of each core, 4-7
    // their siblings; and one where siblings are neighbours.
    std::vector<cpu_place> apart;
    for (unsigned cpu = 0; cpu < 8; ++cpu) apart.push_back({cpu, 0, static_cast<int>(cpu % 4)});
    EXPECT_EQ(spread_cpus(apart, 1), (std::vector<unsigned>{0}));
    EXPECT_EQ(spread_cpus(apart, 4), (std::vector<unsigned>{0, 1, 2, 3}));
    EXPECT_EQ(spread_cpus(apart, 5), (std::vector<unsigned>{0, 1, 2, 3, 4}));
    std::vector<cpu_place> neighbours;
    for (unsigned cpu = 0; cpu < 8; ++cpu) neighbours.push_back({cpu, 0, static_cast<int>(cpu / 2)});
    // Here cores pair neighbours, so two CPUs take 0 and 2; six take 0,2,4,6 and then the siblings
    // 1 and 3, returned in ascending order.
    EXPECT_EQ(spread_cpus(neighbours, 2), (std::vector<unsigned>{0, 2}));
    EXPECT_EQ(spread_cpus(neighbours, 4), (std::vector<unsigned>{0, 2, 4, 6}));
    EXPECT_EQ(spread_cpus(neighbours, 6), (std::vector<unsigned>{0, 1, 2, 3, 4, 6}));
    // Core ids repeat on each package: the same id on two packages is two cores.
    const std::vector<cpu_place> two_packages = {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 1, 0}};
    EXPECT_EQ(spread_cpus(two_packages, 2), (std::vector<unsigned>{0, 2}));
    // A mask of CPUs not numbered from 0, listed out of order.
    const std::vector<cpu_place> some = {{7, 0, 3}, {3, 0, 3}, {5, 0, 1}};
    // Of the two CPUs sharing core 3, CPU 3 is taken rather than 7, and the result comes back
    // ascending.
    EXPECT_EQ(spread_cpus(some, 2), (std::vector<unsigned>{3, 5}));
}

// Only runs of three or more become ranges: 0,1 stays a list.
TEST(cpu_list_text, runs_of_three_or_more_become_ranges) {
    EXPECT_EQ(cpu_list_text({}), "");
    EXPECT_EQ(cpu_list_text({3}), "3");
    EXPECT_EQ(cpu_list_text({0, 1}), "0,1");
    EXPECT_EQ(cpu_list_text({0, 1, 2, 5, 7, 8, 9, 10}), "0-2,5,7-10");
}

}  // namespace
