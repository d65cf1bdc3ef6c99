// The steady state that velmora's logged speedups are measured against: the
// same two sorts on the same kind of data at the sizes of the series, with
// TBB's worker threads alive and warm, repeated until the medians hold still
// (10 repetitions of at least 0.1 s each). As in velmora, the serial sorts
// run while the process has no other thread: all of them come first, before
// TBB starts its workers, which would otherwise share the machine with them.
// Only the sort is timed; each iteration sorts fresh unsorted data made
// outside the timed part. scripts/fidelity compares the two.
//
// usage: reference_benchmark [Google Benchmark flags, e.g. --benchmark_out=F.json]

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>
#include <oneapi/tbb/parallel_sort.h>
#include <oneapi/tbb/tick_count.h>

#include "bench/point.h"
#include "bench/scheduler.h"
#include "common/series.h"

namespace {

constexpr int repetitions = 10;
constexpr double min_seconds_per_repetition = 0.1;

// Fresh draws for every iteration, as each trial of velmora has: sorting the
// same values again and again lets the branch predictor learn their order,
// which flatters the small sorts, the parallel one most (its halves are
// shorter to learn).
void fill_with_draws(std::vector<point>& samples) {
    for (point& p : samples) p.value = static_cast<double>(std::rand());
}

template <typename sort_fn, typename ready_fn>
void time_sort(benchmark::State& state, sort_fn sort, ready_fn get_ready) {
    std::vector<point> samples(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        fill_with_draws(samples);
        get_ready();
        const tbb::tick_count start = tbb::tick_count::now();
        sort(samples);
        state.SetIterationTime((tbb::tick_count::now() - start).seconds());
    }
    if (!std::is_sorted(samples.begin(), samples.end())) state.SkipWithError("not sorted");
}

void std_sort(benchmark::State& state) {
    time_sort(
        state, [](std::vector<point>& s) { std::sort(s.begin(), s.end()); }, [] {});
}

// While the draws are made, TBB's idle workers go to sleep, and waking them
// would be charged to the sort. They are woken first, outside the timed
// part, as every trial of velmora does after starting the scheduler.
void tbb_parallel_sort(benchmark::State& state) {
    time_sort(
        state, [](std::vector<point>& s) { tbb::parallel_sort(s.begin(), s.end()); },
        [] { bring_up_workers(); });
}

void at_series_sizes(benchmark::internal::Benchmark* b) {
    for (const int n : series_sizes()) b->Arg(n);
    b->UseManualTime()
        ->Repetitions(repetitions)
        ->MinTime(min_seconds_per_repetition)
        ->DisplayAggregatesOnly(true)
        ->Unit(benchmark::kMicrosecond);
}

BENCHMARK(std_sort)->Apply(at_series_sizes);
BENCHMARK(tbb_parallel_sort)->Apply(at_series_sizes);

// Google Benchmark adds the settings to every name (".../min_time:0.100/
// repeats:10/manual_time"); without them the names are those of sortlog's
// export, std_sort/N and tbb_parallel_sort/N, so the two line up in compare.py.
template <typename reporter>
class series_named : public reporter {
public:
    using reporter::reporter;
    void ReportRuns(const std::vector<benchmark::BenchmarkReporter::Run>& runs) override {
        std::vector<benchmark::BenchmarkReporter::Run> named(runs);
        for (benchmark::BenchmarkReporter::Run& run : named) {
            benchmark::BenchmarkName plain;
            plain.function_name = run.run_name.function_name;
            plain.args = run.run_name.args;
            run.run_name = plain;
        }
        reporter::ReportRuns(named);
    }
};

}  // namespace

int main(int argc, char* argv[]) {
    // Google Benchmark refuses a file reporter when no output file is named.
    bool writes_file = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--benchmark_out=", 16) == 0) writes_file = true;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    series_named<benchmark::ConsoleReporter> display(benchmark::ConsoleReporter::OO_Tabular);
    series_named<benchmark::JSONReporter> file;
    benchmark::RunSpecifiedBenchmarks(&display, writes_file ? &file : nullptr);
    benchmark::Shutdown();
    return 0;
}
