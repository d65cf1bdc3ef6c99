// The least a reader of the log can cost, as a yardstick for sortlog's:
// reads every passing record line by line with fgets, its numbers with
// strtod, keeps each size's three values and sorts each size's values, then
// prints per size its count and median speedup. Plain C library calls only,
// and no checks beyond the line's label: scripts/reader-cost times sortlog
// against it on the same log.
//
// usage: plain_reader LOG

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The values of one size, grown by doubling as a C program would.
struct size_values {
    long size;
    double* sequential;
    double* parallel;
    double* speedup;
    std::size_t count;
    std::size_t room;
};

int ascending(const void* a, const void* b) {
    const double x = *static_cast<const double*>(a);
    const double y = *static_cast<const double*>(b);
    return (x > y) - (x < y);
}

bool starts_with(const char* line, const char* label, const char** rest) {
    const std::size_t length = std::strlen(label);
    if (std::strncmp(line, label, length) != 0) return false;
    *rest = line + length;
    return true;
}

double* grown(double* values, std::size_t room) {
    auto* more = static_cast<double*>(std::realloc(values, room * sizeof(double)));
    if (more == nullptr) {
        std::fputs("plain_reader: out of memory\n", stderr);
        std::exit(1);
    }
    return more;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fputs("usage: plain_reader LOG\n", stderr);
        return 2;
    }
    std::FILE* log = std::fopen(argv[1], "rb");
    if (log == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    constexpr std::size_t most_sizes = 64;
    size_values sizes[most_sizes] = {};
    std::size_t size_count = 0;
    size_values* at = nullptr;
    double sequential = 0.0;
    double parallel = 0.0;
    char line[4096];
    const char* rest = nullptr;
    while (std::fgets(line, sizeof line, log) != nullptr) {
        if (starts_with(line, "Size = ", &rest)) {
            const long size = std::strtol(rest, nullptr, 10);
            at = nullptr;
            for (std::size_t i = 0; i < size_count && at == nullptr; ++i) {
                if (sizes[i].size == size) at = &sizes[i];
            }
            if (at == nullptr && size_count < most_sizes) {
                at = &sizes[size_count++];
                at->size = size;
            }
        } else if (starts_with(line, "Sequential time = ", &rest)) {
            sequential = std::strtod(rest, nullptr);
        } else if (starts_with(line, "Parallel time = ", &rest)) {
            parallel = std::strtod(rest, nullptr);
        } else if (starts_with(line, "Speedup of parallelism is ", &rest) && at != nullptr) {
            if (at->count == at->room) {
                at->room = at->room == 0 ? 1024 : 2 * at->room;
                at->sequential = grown(at->sequential, at->room);
                at->parallel = grown(at->parallel, at->room);
                at->speedup = grown(at->speedup, at->room);
            }
            at->sequential[at->count] = sequential;
            at->parallel[at->count] = parallel;
            at->speedup[at->count] = std::strtod(rest, nullptr);
            ++at->count;
            at = nullptr;
        }
    }
    std::fclose(log);
    for (std::size_t i = 0; i < size_count; ++i) {
        size_values& s = sizes[i];
        if (s.count == 0) continue;
        std::qsort(s.sequential, s.count, sizeof(double), ascending);
        std::qsort(s.parallel, s.count, sizeof(double), ascending);
        std::qsort(s.speedup, s.count, sizeof(double), ascending);
        std::printf("%8ld %8zu %.6f\n", s.size, s.count, s.speedup[s.count / 2]);
        std::free(s.sequential);
        std::free(s.parallel);
        std::free(s.speedup);
    }
    return 0;
}
