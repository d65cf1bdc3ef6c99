// The Windows form of machine.h.
#include <windows.h>

#include <climits>
#include <string>
#include <thread>

#include "runner/machine.h"

namespace {

double seconds_of(const FILETIME& time) {
    ULARGE_INTEGER value{};
    value.LowPart = time.dwLowDateTime;
    value.HighPart = time.dwHighDateTime;
    return static_cast<double>(value.QuadPart) * 1e-7;  // 100 ns units
}

std::string registry_text(HKEY root, const char* key, const char* name) {
    char text[256] = {};
    DWORD size = sizeof text;
    if (RegGetValueA(root, key, name, RRF_RT_REG_SZ, nullptr, text, &size) != ERROR_SUCCESS) {
        return "";
    }
    return text;
}

// GetVersionEx answers as the program's manifest has it; ntdll's
// RtlGetVersion tells the version that runs.
std::string windows_version() {
    using get_version = LONG(WINAPI*)(OSVERSIONINFOW*);
    const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    if (ntdll == nullptr) return "Windows";
    const auto get = reinterpret_cast<get_version>(
        reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")));
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;
    if (get == nullptr || get(&version) != 0) return "Windows";
    return "Windows " + std::to_string(version.dwMajorVersion) + '.' +
           std::to_string(version.dwMinorVersion) + '.' + std::to_string(version.dwBuildNumber);
}

}  // namespace

machine_facts this_machine() {
    machine_facts machine;
    char name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD length = sizeof name;
    if (GetComputerNameA(name, &length) != 0) machine.host.assign(name, length);
    machine.cpu_model = registry_text(HKEY_LOCAL_MACHINE,
                                      "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0",
                                      "ProcessorNameString");
    while (!machine.cpu_model.empty() && machine.cpu_model.back() == ' ') machine.cpu_model.pop_back();
    machine.logical_cpus = std::thread::hardware_concurrency();
    machine.os = windows_version();
    return machine;
}

// The mask covers the process's processor group only (up to 64 CPUs).
std::vector<unsigned> affinity_cpus() {
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    std::vector<unsigned> cpus;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) == 0) return cpus;
    for (unsigned cpu = 0; cpu < sizeof(DWORD_PTR) * CHAR_BIT; ++cpu) {
        if ((process >> cpu) & 1U) cpus.push_back(cpu);
    }
    return cpus;
}

// Windows tells cores apart through GetLogicalProcessorInformationEx, but
// sortrun takes the CPUs in order there: each a core of its own.
std::vector<cpu_place> cpu_places(const std::vector<unsigned>& cpus) {
    std::vector<cpu_place> places;
    for (const unsigned cpu : cpus) places.push_back({cpu, 0, static_cast<int>(cpu)});
    return places;
}

// GetSystemTimes tells the whole machine's times only; its kernel time
// holds the idle time.
std::optional<double> busy_cpu_seconds(const std::vector<unsigned>&) {
    FILETIME idle{};
    FILETIME kernel{};
    FILETIME user{};
    if (GetSystemTimes(&idle, &kernel, &user) == 0) return std::nullopt;
    return seconds_of(kernel) + seconds_of(user) - seconds_of(idle);
}

std::optional<double> load_average() { return std::nullopt; }
