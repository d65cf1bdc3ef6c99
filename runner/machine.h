#pragma once

#include <optional>
#include <string>
#include <vector>

// What sortrun asks the operating system about the machine a run is made on
// and how busy it is: the platform calls live here (machine_posix.cpp,
// machine_windows.cpp) and nowhere else in runner/.

// The machine as a run's record names it; a field the platform does not
// tell is left empty (0 for the count).
struct machine_facts {
    std::string host;
    std::string cpu_model;  // the processor's name, "" where none is told
    unsigned logical_cpus = 0;
    std::string os;  // "Linux 6.1.0-17-amd64", "Windows 10.0.19045"
};

machine_facts this_machine();

// The CPU numbers of sortrun's affinity mask, which each program it starts
// inherits; empty where the platform does not tell.
std::vector<unsigned> affinity_cpus();

// Where a CPU lies: its package (socket) and its physical core there, which
// its SMT siblings share.
struct cpu_place {
    unsigned cpu = 0;
    int package = 0;
    int core = 0;
};

// The places of the given CPUs: on Linux from
// /sys/devices/system/cpu/cpuN/topology; elsewhere, and for a CPU Linux does
// not tell, each CPU a core of its own.
std::vector<cpu_place> cpu_places(const std::vector<unsigned>& cpus);

// The CPU time the whole system has spent busy so far, in CPU-seconds: on
// Linux summed over the given CPUs alone (all of them when the list is
// empty), as /proc/stat counts it; on Windows over the whole machine. Only
// the difference of two readings means anything. Nothing where it cannot be
// read.
std::optional<double> busy_cpu_seconds(const std::vector<unsigned>& cpus);

// The 1-minute load average, where the platform keeps one.
std::optional<double> load_average();
