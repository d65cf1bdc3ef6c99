// Stands in for velmora in sortrun's tests, in a fraction of a second. What it
// does comes from the start of its file name, so that one build serves every
// case under several names (the tests copy it):
//
//   steady   18 records of the series, the same speedup every run; exit 0
//   noisy    18 records whose speedups scatter from run to run; exit 0
//   fail     18 records, then exit 3 (velmora's status for an unusable log)
//   signal   2 records, then ends by abort()
//   partial  2 records and the first half of a third; exit 0
//   silent   no record; exit 0
//   hang     3 records, then a file "hanging" beside the log, then waits
//            until it is killed
//
// Every kind first appends its name to the file STAND_IN_ORDER names, when
// set, so that the tests see the order of the runs, and ends with status 9
// unless Enter is on its standard input.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

#include "common/record_forms.h"
#include "common/series.h"

namespace {

bool starts_with(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

void write_records(std::FILE* log, int count, double spread) {
    std::random_device seed;
    std::mt19937 draw(seed());
    std::uniform_real_distribution<double> scatter(1.0 - spread, 1.0 + spread);
    int written = 0;
    for (const int n : series_sizes()) {
        if (written++ == count) break;
        const double sequential = 1e-6 * n;
        const double parallel = sequential / (2.0 * scatter(draw));
        std::fprintf(log, result_form, n, sequential, parallel, sequential / parallel);
        std::fflush(log);
    }
}

}  // namespace

int main(int, char** argv) {
    std::string name = argv[0];
    name = name.substr(name.find_last_of("/\\") + 1);
    if (const char* order = std::getenv("STAND_IN_ORDER")) {
        if (std::FILE* file = std::fopen(order, "a")) {
            std::fprintf(file, "%s\n", name.c_str());
            std::fclose(file);
        }
    }
    if (std::getchar() != '\n') return 9;
    std::FILE* log = std::fopen(log_file_name, "a");
    if (log == nullptr) return 3;
    if (starts_with(name, "steady")) write_records(log, 18, 0.0);
    if (starts_with(name, "noisy")) write_records(log, 18, 0.5);
    if (starts_with(name, "fail")) {
        write_records(log, 18, 0.0);
        return 3;
    }
    if (starts_with(name, "signal")) {
        write_records(log, 2, 0.0);
        std::abort();
    }
    if (starts_with(name, "partial")) {
        write_records(log, 2, 0.0);
        std::fputs("\nSize = 40000 \nSequential ti", log);
    }
    if (starts_with(name, "hang")) {
        write_records(log, 3, 0.0);
        if (std::FILE* flag = std::fopen("hanging", "w")) std::fclose(flag);
        for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    return 0;
}
