// Stands in for velmora in sortrun's tests, in a fraction of a second. What it
// does comes from the start of its file name, so that one build serves every
// case under several names (the tests copy it):
//
//   steady   18 records of the series, the same speedup every run; exit 0
//   affine   as steady, but its speedup is Amdahl's with a serial fraction
//            of 0.2 at the CPUs of its affinity mask, and it prints that
//            mask's line of /proc/self/status ("Cpus_allowed_list:\t0-1")
//   sleepy   as steady, after a second's sleep that takes no CPU time
//   noisy    18 records whose speedups scatter from run to run; exit 0
//   fail     18 records, then exit 3 (velmora's status for an unusable log)
//   signal   2 records, then ends by abort()
//   partial  2 records and the first half of a third; exit 0
//   silent   no record; exit 0
//   short    3 records, the first sizes of the series; exit 0
//   hang     3 records, then a file "hanging" beside the log holding its
//            process id, then waits until it is ended
//   stubborn as hang, but ignores SIGINT, SIGTERM and SIGHUP
//   orphan   18 records, then leaves a child behind that writes its process
//            id into "orphan" beside the log and waits until it is ended;
//            exit 0
//
// Every kind first appends its name to the file STAND_IN_ORDER names, when
// set, so that the tests see the order of the runs, and ends with status 9
// unless Enter is on its standard input. It takes the log's lock around its
// records as velmora does, and its closing line, as velmora's, ends without
// a newline.
#include <unistd.h>

#if defined(__linux__)
#include <sched.h>
#endif

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "common/file_cut_back.h"
#include "common/record_forms.h"
#include "common/series.h"

namespace {

bool starts_with(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

void write_records(std::FILE* log, int count, double spread, double speedup = 2.0) {
    std::random_device seed;
    std::mt19937 draw(seed());
    std::uniform_real_distribution<double> scatter(1.0 - spread, 1.0 + spread);
    int written = 0;
    for (const int n : series_sizes()) {
        if (written++ == count) break;
        const double sequential = 1e-6 * n;
        const double parallel = sequential / (speedup * scatter(draw));
        lock_file(log);
        std::fprintf(log, result_form, n, sequential, parallel, sequential / parallel);
        std::fflush(log);
        unlock_file(log);
    }
}

// Whole when it appears: the tests read it as soon as it is there.
void write_own_pid(const std::string& file_name) {
    const std::string part = file_name + ".part";
    if (std::FILE* file = std::fopen(part.c_str(), "w")) {
        std::fprintf(file, "%ld\n", static_cast<long>(getpid()));
        std::fclose(file);
        std::rename(part.c_str(), file_name.c_str());
    }
}

// Amdahl's speedup with a serial fraction of 0.2 at the CPUs this process
// may use, and its mask's line printed for the tests to check.
double affine_speedup() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (starts_with(line, "Cpus_allowed_list:")) std::printf("%s\n", line.c_str());
    }
    double cpus = 1.0;
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) cpus = CPU_COUNT(&set);
#endif
    return 1.0 / (0.2 + 0.8 / cpus);
}

[[noreturn]] void wait_to_be_ended() {
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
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
    if (starts_with(name, "affine")) write_records(log, 18, 0.0, affine_speedup());
    if (starts_with(name, "sleepy")) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        write_records(log, 18, 0.0);
    }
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
    if (starts_with(name, "short")) write_records(log, 3, 0.0);
    if (starts_with(name, "stubborn")) {
        for (const int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, SIG_IGN);
    }
    if (starts_with(name, "hang") || starts_with(name, "stubborn")) {
        write_records(log, 3, 0.0);
        write_own_pid("hanging");
        wait_to_be_ended();
    }
    if (starts_with(name, "orphan")) {
        write_records(log, 18, 0.0);
        std::fflush(nullptr);
        if (fork() == 0) {
            write_own_pid("orphan");
            wait_to_be_ended();
        }
        // Gone only once the child is there for the tests to see.
        while (access("orphan", F_OK) != 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    std::printf("%s done ", name.c_str());
    return 0;
}
