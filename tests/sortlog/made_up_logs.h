#pragma once

#include <algorithm>
#include <random>
#include <string>

#include "common/series.h"
#include "tests/log_text.h"

// Ten runs of the whole series with a spread like a real machine's (a few
// percent), never above a speedup of 4, as log text; and the same runs with
// every parallel time 1.3 times as long. In both, the serial sort of run
// slow_run (from 1) at size slow_size takes three times as long, as when it
// lost its CPU, if there is such a run.
struct ten_runs {
    std::string log;
    std::string log_parallel_slower;
};

inline ten_runs make_ten_runs(int slow_run = 0, int slow_size = 0) {
    ten_runs logs;
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int run = 1; run <= 10; ++run) {
        for (const int n : series_sizes()) {
            double sequential = n * 8.5e-8 * (0.9 + 0.2 * unit(random));
            const double speedup = std::min(1.95, 0.6 + n / 4e5) * (0.85 + 0.3 * unit(random));
            const double parallel = sequential / speedup;
            if (run == slow_run && n == slow_size) sequential *= 3;
            logs.log += passing_record(n, sequential, parallel, sequential / parallel);
            logs.log_parallel_slower +=
                passing_record(n, sequential, parallel * 1.3, sequential / (parallel * 1.3));
        }
    }
    return logs;
}
