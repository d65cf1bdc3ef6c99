/*
 * Measures one run by readings taken before it (start_meter) and after it (finish_meter), and
 * appends the resulting record to a file as one JSON line. The meter carries the start readings
 * and its CPU list, and finish_meter takes fresh readings of that same list, so the two busy-time
 * readings cover the same CPUs. append_run_record reads the file's last byte first, then writes
 * the whole line in a single unbuffered write.
 */
#include "runner/run_meter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

run_meter start_meter(const std::vector<unsigned>& cpus) {
    run_meter meter;
    // An empty list means the run inherits sortrun's mask, so the CPUs measured are the ones
    // affinity_cpus reports for sortrun itself.
    meter.cpus = cpus.empty() ? affinity_cpus() : cpus;
    meter.load = load_average();
    meter.busy_seconds = busy_cpu_seconds(meter.cpus);
    meter.start = std::chrono::system_clock::now();
    meter.started = std::chrono::steady_clock::now();
    return meter;
}

run_record finish_meter(const run_meter& meter, const process_outcome& outcome,
                        std::size_t records, int round, const std::string& program,
                        const machine_facts& machine) {
    run_record record;
    record.end = std::chrono::system_clock::now();
    record.wall_seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - meter.started).count();
    const std::optional<double> busy = busy_cpu_seconds(meter.cpus);
    record.load_after = load_average();
    record.round = round;
    record.start = meter.start;
    record.cpus = meter.cpus;
    record.load_before = meter.load;
    record.cpu_seconds = outcome.cpu_seconds;
    // Other processes' share needs all three readings; if either busy reading or the program's own
    // CPU time is missing, others_cpu stays empty and the line leaves it out.
    if (busy && meter.busy_seconds && outcome.cpu_seconds) {
        record.others_cpu =
            others_cpu_of(*busy - *meter.busy_seconds, *outcome.cpu_seconds, record.wall_seconds);
    }
    if (outcome.how == process_outcome::ending::exited) {
        record.exit_status = outcome.code;
    } else {
        record.ending = describe(outcome);
    }
    record.records = records;
    record.program = program;
    record.machine = machine;
    return record;
}

namespace {

bool ends_a_line(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    // A file that cannot be opened or is still empty needs no newline before the record; "ab" then
    // creates it or reports why not.
    if (!in || in.tellg() <= 0) return true;
    in.seekg(-1, std::ios::end);
    char last = '\n';
    in.get(last);
    return last == '\n';
}

}  // namespace

std::string append_run_record(const std::string& path, const run_record& record) {
    const std::string text = (ends_a_line(path) ? "" : "\n") + format_run_record(record);
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (file == nullptr) return std::strerror(errno);
    // Unbuffered: the text goes out in the one write fwrite makes of it,
    // not in pieces of the buffer's size.
    std::setvbuf(file, nullptr, _IONBF, 0);
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // Saved before fclose, which may set errno itself.
    const int write_error = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written) return std::strerror(write_error);
    if (!closed) return std::strerror(errno);
    return "";
}
