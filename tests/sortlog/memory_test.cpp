// sortlog when memory runs out, at any allocation of a run: this test program
// replaces the global allocator so that one chosen allocation fails, as the
// first one past an address-space limit does.

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <new>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "libsortlog/cli/command.h"
#include "tests/log_text.h"
#include "tests/scratch_directory.h"

namespace {

// How many allocations succeed before the one that fails; negative: none fails.
std::atomic<long long> allocations_before_failure{-1};
std::atomic<long long> allocations_made{0};

}  // namespace

void* operator new(std::size_t size) {
    allocations_made.fetch_add(1);
    if (allocations_before_failure.load() >= 0 && allocations_before_failure.fetch_sub(1) == 0) {
        throw std::bad_alloc();
    }
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}

// Not inlined: GCC would then see memory from operator new go to free, and
// warn, not knowing that this operator new is malloc.
[[gnu::noinline]] void operator delete(void* memory) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

namespace fs = std::filesystem;

struct outcome {
    int status = -1;
    std::string out;
    std::string err;
    std::string chart;
    long long allocations = 0;  // made by the run, and by its streams out and err
};

// Linux's /proc/self/fd lists this process's descriptors; a Windows build
// run under Wine finds Wine's own there, which its threads open and close as
// they please (tens of them between two runs of sortlog).
#ifdef __linux__
constexpr bool descriptors_listed = true;
#else
constexpr bool descriptors_listed = false;
#endif

// How many descriptors the process has open; 0 where that is not known.
std::size_t open_descriptors() {
    if (!descriptors_listed) return 0;
    const fs::directory_iterator fds("/proc/self/fd");
    return static_cast<std::size_t>(std::distance(fs::begin(fds), fs::end(fds)));
}

outcome run(const std::vector<std::string>& arguments, long long failing_allocation) {
    fs::remove("chart.svg");
    std::ostringstream out;
    std::ostringstream err;
    outcome result;
    allocations_made = 0;
    allocations_before_failure = failing_allocation;
    result.status = run_sortlog(arguments, out, err);
    allocations_before_failure = -1;
    result.allocations = allocations_made;
    result.out = out.str();
    result.err = err.str();
    result.chart = file_text("chart.svg");
    return result;
}

// Fails each allocation of a whole run in turn. Each failure must end in
// status 1 with a message, never in an exception or a crash; or, where the
// failure is one the library copes with, in the full output.
TEST(sortlog_memory, running_out_at_any_allocation_is_reported_with_status_1) {
    const scratch_directory dir(scratch_directory::entering::enter);
    {
        std::ofstream log("log.txt", std::ios::binary);
        for (const int n : {10000, 15000, 22500, 10000, 15000}) {
            log << passing_record(n, 0.5, 0.25, 2.0);
        }
    }
    const std::vector<std::string> arguments{"--svg", "chart.svg", "log.txt"};
    const outcome whole = run(arguments, -1);
    ASSERT_EQ(whole.status, sortlog_done);
    ASSERT_EQ(whole.err, "");
    ASSERT_GT(whole.allocations, 0);

    const std::regex message_lines("(sortlog: [^\n]+\n)+");
    const std::size_t descriptors = open_descriptors();
    int summarising_failures = 0;
    int reading_failures = 0;
    for (long long failing = 0; failing < whole.allocations; ++failing) {
        const outcome o = run(arguments, failing);
        if (o.status == sortlog_done) {
            EXPECT_EQ(o.out, whole.out) << "allocation " << failing;
            EXPECT_EQ(o.chart, whole.chart) << "allocation " << failing;
            EXPECT_EQ(o.err, "") << "allocation " << failing;
            continue;
        }
        EXPECT_EQ(o.status, sortlog_file_error) << "allocation " << failing << ": " << o.err;
        // The chart is written whole before the output, or not at all.
        if (fs::exists("chart.svg")) {
            EXPECT_EQ(o.chart, whole.chart) << "allocation " << failing;
        }
        EXPECT_TRUE(std::regex_match(o.err, message_lines))
            << "allocation " << failing << ": " << o.err;
        if (o.err.find("not enough memory to summarise the log") != std::string::npos) {
            ++summarising_failures;
        }
        if (o.err.find("cannot read 'log.txt': " + std::string(std::strerror(ENOMEM))) !=
            std::string::npos) {
            ++reading_failures;
        }
    }
    EXPECT_GT(summarising_failures, 0);
    EXPECT_GT(reading_failures, 0);
    EXPECT_EQ(open_descriptors(), descriptors) << "the log is closed however reading it ends";
    std::cout << whole.allocations << " allocations failed in turn: " << reading_failures
              << " while reading, " << summarising_failures << " while summarising\n";
}

}  // namespace
