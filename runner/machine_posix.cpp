// The POSIX form of machine.h; the counters of Linux where it has them.
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

#include "runner/machine.h"

namespace {

// The value of the first "key : value" line of /proc/cpuinfo whose key is
// key, or "".
std::string cpuinfo_value(const std::string& key) {
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string name = line.substr(0, colon);
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
        if (name != key) continue;
        const std::size_t value = line.find_first_not_of(" \t", colon + 1);
        return value == std::string::npos ? "" : line.substr(value);
    }
    return "";
}

// x86 names its processor; an ARM machine often only its implementer and
// part numbers, which identify the core, or the board's name.
std::string cpu_model() {
    for (const char* key : {"model name", "Hardware", "Processor", "cpu model"}) {
        std::string value = cpuinfo_value(key);
        if (!value.empty()) return value;
    }
    const std::string implementer = cpuinfo_value("CPU implementer");
    const std::string part = cpuinfo_value("CPU part");
    if (!implementer.empty() && !part.empty()) return "implementer " + implementer + " part " + part;
    std::ifstream board("/proc/device-tree/model");
    std::string model;
    std::getline(board, model, '\0');
    return model;
}

}  // namespace

machine_facts this_machine() {
    machine_facts machine;
    utsname names{};
    if (uname(&names) == 0) {
        machine.host = names.nodename;
        machine.os = std::string(names.sysname) + ' ' + names.release;
    }
    machine.cpu_model = cpu_model();
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    machine.logical_cpus =
        online > 0 ? static_cast<unsigned>(online) : std::thread::hardware_concurrency();
    return machine;
}

#if defined(__linux__)

std::vector<unsigned> affinity_cpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<unsigned> cpus;
    if (sched_getaffinity(0, sizeof set, &set) != 0) return cpus;
    for (unsigned cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &set)) cpus.push_back(cpu);
    }
    return cpus;
}

// /proc/stat's lines "cpu" (every CPU) and "cpuN" count jiffies of user,
// nice, system, idle, iowait, irq, softirq, steal, then guest time, which
// user time already holds. Busy is all but idle and iowait.
std::optional<double> busy_cpu_seconds(const std::vector<unsigned>& cpus) {
    std::ifstream in("/proc/stat");
    const long ticks_per_second = sysconf(_SC_CLK_TCK);
    if (!in || ticks_per_second <= 0) return std::nullopt;
    std::string line;
    unsigned long long busy = 0;
    std::size_t counted = 0;
    while (std::getline(in, line)) {
        if (line.rfind("cpu", 0) != 0) continue;
        std::istringstream fields(line);
        std::string name;
        fields >> name;
        const bool all = name == "cpu";
        if (cpus.empty() != all) continue;
        if (!all) {
            const std::string number = name.substr(3);
            char* end = nullptr;
            const unsigned long cpu = std::strtoul(number.c_str(), &end, 10);
            if (number.empty() || *end != '\0') continue;
            bool wanted = false;
            for (const unsigned c : cpus) wanted = wanted || c == cpu;
            if (!wanted) continue;
        }
        unsigned long long value[8] = {};
        for (unsigned long long& v : value) fields >> v;
        if (!fields) return std::nullopt;
        busy += value[0] + value[1] + value[2] + value[5] + value[6] + value[7];
        ++counted;
    }
    if (counted == 0) return std::nullopt;
    return static_cast<double>(busy) / static_cast<double>(ticks_per_second);
}

namespace {

bool read_topology(unsigned cpu, const char* name, int& value) {
    std::ifstream in("/sys/devices/system/cpu/cpu" + std::to_string(cpu) + "/topology/" + name);
    return static_cast<bool>(in >> value);
}

}  // namespace

std::vector<cpu_place> cpu_places(const std::vector<unsigned>& cpus) {
    std::vector<cpu_place> places;
    for (const unsigned cpu : cpus) {
        cpu_place place{cpu, 0, 0};
        // Unknown: a core of its own, numbered past any real core id.
        if (!read_topology(cpu, "physical_package_id", place.package) ||
            !read_topology(cpu, "core_id", place.core)) {
            place.package = -1;
            place.core = static_cast<int>(cpu);
        }
        places.push_back(place);
    }
    return places;
}

#else

std::vector<unsigned> affinity_cpus() { return {}; }

std::vector<cpu_place> cpu_places(const std::vector<unsigned>& cpus) {
    std::vector<cpu_place> places;
    for (const unsigned cpu : cpus) places.push_back({cpu, 0, static_cast<int>(cpu)});
    return places;
}

std::optional<double> busy_cpu_seconds(const std::vector<unsigned>&) { return std::nullopt; }

#endif

std::optional<double> load_average() {
    double load[1] = {};
    if (getloadavg(load, 1) != 1) return std::nullopt;
    return load[0];
}
