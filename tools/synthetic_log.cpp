// Writes a made-up log of many velmora and tessik runs, through the programs'
// own record writers, for timing sortlog on a large file.
//
// usage: synthetic_log RUNS [FAILURE_RATE [PARALLEL_FACTOR]]
//        (appends to "test log.txt"; anything else is refused with status 2)
//
// Each run is the size series with plausible times; about FAILURE_RATE of the
// trials (default 0.001) are failure records of either program, and one run in
// 50 stops early. Every parallel time is multiplied by PARALLEL_FACTOR
// (default 1): the same RUNS and FAILURE_RATE give the same log but for that,
// for testing sortlog --compare.

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "bench/log_report.h"
#include "common/series.h"

namespace {

constexpr const char* usage =
    "usage: synthetic_log RUNS [FAILURE_RATE [PARALLEL_FACTOR]]\n"
    "Appends RUNS made-up runs (a whole number from 1) to 'test log.txt': about\n"
    "FAILURE_RATE of the trials fail (0 to 1, default 0.001), and every parallel\n"
    "time is multiplied by PARALLEL_FACTOR (above 0, default 1).\n";

// The whole text as a number, or false: "abc", "5x", "" and "--help" are none.
bool whole_number(const char* text, long& value) {
    char* end = nullptr;
    errno = 0;
    value = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && errno == 0;
}

bool real_number(const char* text, double& value) {
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text, &end);
    return end != text && *end == '\0' && errno == 0 && std::isfinite(value);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(usage, stdout);
        return 0;
    }
    long runs = 0;
    double failure_rate = 0.001;
    double parallel_factor = 1.0;
    // Nothing is written unless every argument is understood.
    if (argc < 2 || argc > 4 || !whole_number(argv[1], runs) || runs < 1 ||
        (argc > 2 &&
         (!real_number(argv[2], failure_rate) || failure_rate < 0.0 || failure_rate > 1.0)) ||
        (argc > 3 && (!real_number(argv[3], parallel_factor) || parallel_factor <= 0.0))) {
        std::fputs(usage, stderr);
        return 2;
    }

    log_file = std::fopen(log_file_name, "a");
    if (log_file == nullptr) {
        std::perror(log_file_name);
        return 1;
    }
    // Buffered in large blocks: the writers flush each record, which would
    // make a big file slow to write.
    std::setvbuf(log_file, nullptr, _IOFBF, 1 << 20);

    std::mt19937 random(1);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const std::vector<int> sizes = series_sizes();
    for (long run = 0; run < runs; ++run) {
        const std::size_t length = unit(random) < 0.02 ? 1 + random() % sizes.size() : sizes.size();
        for (std::size_t i = 0; i < length; ++i) {
            const int n = sizes[i];
            const program p = random() % 2 == 0 ? program::velmora : program::tessik;
            if (unit(random) < failure_rate) {
                const int location = 1 + static_cast<int>(random() % static_cast<unsigned>(n - 1));
                if (random() % 2 == 0) {
                    log_serial_failure(p, location);
                } else {
                    log_parallel_failure(p, location);
                }
                continue;
            }
            const double sequential = n * 8.5e-8 * (0.9 + 0.2 * unit(random));
            const double speedup = std::min(1.95, 0.6 + n / 4e5) * (0.85 + 0.2 * unit(random));
            const double parallel = sequential / speedup * parallel_factor;
            log_result(p, n, sequential, parallel, sequential / parallel);
        }
    }
    return 0;
}
