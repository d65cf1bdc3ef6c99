/*
 * Writes a log's passing entries as Google Benchmark JSON: a context object built from
 * json_context and its recorded machine, then a benchmarks array. Each family in families is
 * walked over every size, so all std_sort entries come before any tbb_parallel_sort entry. Each
 * passing entry becomes one "iteration" entry with that family's time in microseconds, and a size
 * with two or more passing entries adds four "aggregate" entries computed from the descriptive
 * statistics. write_identity writes the fields both kinds share, and the open_entry lambda decides
 * the comma between entries. iso_8601_date, json_date_now and json_build_type supply the context's
 * date and build type.
 */
#include "libsortlog/text/json.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <ostream>

#include "libsortlog/model/summary.h"
#include "libsortlog/stats/descriptive.h"
#include "libsortlog/format/escape.h"

namespace {

// The shortest text that reads back as the same double; null where JSON has
// no number (the cv of times that are all 0).
std::string number(double value) {
    // Infinity and NaN have no JSON literal, so they are written as null.
    if (!std::isfinite(value)) return "null";
    // std::to_chars with no format writes the shortest text that round-trips. That text is at most
    // 24 characters, as in -2.2250738585072014e-308, so it always fits here.
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    // result.ptr marks the end of what to_chars wrote; it writes no terminator, so the string is
    // cut at that point.
    return std::string(text, result.ptr);
}

// Seconds with six decimals in microseconds, without the binary fraction
// that multiplying leaves (0.000661 s is 661 us, not 660.9999999999999).
double microseconds(double seconds) { return std::round(seconds * 1e9) / 1e3; }

// One benchmark family: the name that starts each run_name, the number written as family_index,
// and whether it reads parallel_seconds and adds speedup.
struct family {
    const char* name;
    int index;
    bool parallel;
};

// The order of this array is the order of the output, and each index is the family_index that
// compare tools group by.
constexpr family families[] = {{"std_sort", 0, false}, {"tbb_parallel_sort", 1, true}};

// One passing entry as a family sees it: its time in microseconds, its run's speedup, and whether
// told_apart_index found its run.
struct timing {
    double time_us = 0.0;
    double speedup = 0.0;
    bool in_run_told_apart = true;
};

// Aggregates of repeated measurements as Google Benchmark reports them: the
// standard deviation with n - 1, cv = stddev / mean, the median of an even
// count the mean of the two middle values.
struct repetition_aggregates {
    double mean = 0.0;
    double median = 0.0;
    double stddev = 0.0;
    double cv = 0.0;
};

// Called once for the times and once for the speedups of one size, so each of the four aggregates
// has both values.
repetition_aggregates aggregate_repetitions(const std::vector<double>& values) {
    return {mean(values), median(values), standard_deviation(values),
            coefficient_of_variation(values)};
}

// The fields every entry of one benchmark shares, after its name.
void write_identity(std::ostream& out, const family& f, std::size_t instance,
                    const std::string& run_name, const char* run_type, std::size_t repetitions,
                    const json_context& context) {
    // Every line ends in a comma, since the iteration or aggregate fields always follow these.
    out << "      \"family_index\": " << f.index << ",\n"
        << "      \"per_family_instance_index\": " << instance << ",\n"
        << "      \"run_name\": " << json_string(run_name) << ",\n"
        << "      \"run_type\": \"" << run_type << "\",\n"
        << "      \"repetitions\": " << repetitions << ",\n";
    // std_sort always runs on one thread. tbb_parallel_sort writes the ideal count, and writes no
    // threads field when that count is 0 (unknown).
    if (!f.parallel) {
        out << "      \"threads\": 1,\n";
    } else if (context.num_cpus > 0) {
        out << "      \"threads\": " << context.num_cpus << ",\n";
    }
}

}  // namespace

void write_json(std::ostream& out, const log_samples& samples, const json_context& context) {
    const recorded_machine& machine = context.machine;
    out << "{\n  \"context\": {\n"
        << "    \"date\": " << json_string(context.date) << ",\n";
    // An optional field ends in a comma, which holds because a required field always follows it;
    // json_schema_version is last and has none.
    if (!machine.host.empty()) out << "    \"host_name\": " << json_string(machine.host) << ",\n";
    out << "    \"executable\": " << json_string(context.executable) << ",\n";
    // The CPU count from the runs' records comes before the ideal count. When neither is known,
    // num_cpus is left out.
    if (machine.logical_cpus > 0) {
        out << "    \"num_cpus\": " << machine.logical_cpus << ",\n";
    } else if (context.num_cpus > 0) {
        out << "    \"num_cpus\": " << context.num_cpus << ",\n";
    }
    if (!machine.cpu_model.empty()) {
        out << "    \"cpu_model\": " << json_string(machine.cpu_model) << ",\n";
    }
    out << "    \"caches\": [],\n";
    // The one recorded median load is written as a one-element array.
    if (machine.load_average) out << "    \"load_avg\": [" << number(*machine.load_average) << "],\n";
    out
        << "    \"library_build_type\": " << json_string(context.library_build_type) << ",\n"
        << "    \"sortlog_version\": " << json_string(context.sortlog_version) << ",\n"
        << "    \"json_schema_version\": 1\n"
        << "  },\n  \"benchmarks\": [";

    // The only state shared between the two loops: the first entry opens with a bare newline, and
    // every later one opens with a comma first.
    bool first_entry = true;
    const auto open_entry = [&](const std::string& name) {
        out << (first_entry ? "\n" : ",\n") << "    {\n      \"name\": " << json_string(name)
            << ",\n";
        first_entry = false;
    };

    // position counts every size, including those skipped below for having no passing entry. With
    // sizes 1000, 2000 and 4000 and nothing passing at 2000, the indices written are 0 and 2.
    for (const family& f : families) {
        for (std::size_t position = 0; position < samples.sizes.size(); ++position) {
            const size_samples& at = samples.sizes[position];
            std::vector<timing> timings;
            for (const log_entry& e : at.passing) {
                timings.push_back(
                    {microseconds(f.parallel ? e.parallel_seconds : e.sequential_seconds),
                     e.speedup, told_apart_index(samples.overlaps, e.run).has_value()});
            }
            // A size with no passing entry writes nothing at all for this family.
            if (timings.empty()) continue;
            // For example "tbb_parallel_sort/384427", shared by the entry and its aggregates.
            const std::string run_name = std::string(f.name) + '/' + std::to_string(at.size);

            for (std::size_t i = 0; i < timings.size(); ++i) {
                open_entry(run_name);
                write_identity(out, f, position, run_name, "iteration", timings.size(), context);
                // Set apart where runs overlapped, an entry is no repetition
                // of a known run; it still counts among the repetitions, as
                // compare.py reads them.
                if (timings[i].in_run_told_apart) {
                    // i is the entry's place among this size's passing entries, so a run that is
                    // not told apart leaves a gap in the indices while still counting in
                    // repetitions.
                    out << "      \"repetition_index\": " << i << ",\n";
                }
                // The log holds a single time per entry, so it serves as both real_time and
                // cpu_time.
                out << "      \"iterations\": 1,\n"
                    << "      \"real_time\": " << number(timings[i].time_us) << ",\n"
                    << "      \"cpu_time\": " << number(timings[i].time_us) << ",\n"
                    << "      \"time_unit\": \"us\"";
                // This comes after time_unit, which ends without a comma, so the comma is written
                // here.
                if (f.parallel) out << ",\n      \"speedup\": " << number(timings[i].speedup);
                // The entry closes without a comma; the next open_entry writes one if another
                // entry follows.
                out << "\n    }";
            }

            // Google Benchmark adds no aggregates to a single repetition.
            if (timings.size() < 2) continue;
            std::vector<double> times;
            std::vector<double> speedups;
            for (const timing& t : timings) {
                times.push_back(t.time_us);
                speedups.push_back(t.speedup);
            }
            const repetition_aggregates time = aggregate_repetitions(times);
            const repetition_aggregates speedup = aggregate_repetitions(speedups);
            // Aggregates in Google Benchmark's order; cv is a ratio, so its unit is "percentage".
            // Times 600 and 662 give mean 631, median 631, stddev 43.84 (the square root of 961 +
            // 961 over n - 1 = 1) and cv 0.0695.
            const struct {
                const char* name;
                double time;
                double speedup;
                const char* unit;
            } aggregates[] = {{"mean", time.mean, speedup.mean, "time"},
                              {"median", time.median, speedup.median, "time"},
                              {"stddev", time.stddev, speedup.stddev, "time"},
                              {"cv", time.cv, speedup.cv, "percentage"}};
            for (const auto& a : aggregates) {
                // For example "std_sort/1000_mean"; run_name itself stays without the suffix.
                open_entry(run_name + '_' + a.name);
                write_identity(out, f, position, run_name, "aggregate", timings.size(), context);
                // For an aggregate, iterations is the number of repetitions it summarizes.
                out << "      \"aggregate_name\": \"" << a.name << "\",\n"
                    << "      \"aggregate_unit\": \"" << a.unit << "\",\n"
                    << "      \"iterations\": " << timings.size() << ",\n"
                    << "      \"real_time\": " << number(a.time) << ",\n"
                    << "      \"cpu_time\": " << number(a.time) << ",\n"
                    << "      \"time_unit\": \"us\"";
                if (f.parallel) out << ",\n      \"speedup\": " << number(a.speedup);
                out << "\n    }";
            }
        }
    }
    // With no entry, "]" follows "[" directly and gives []. Otherwise the array closes on its own
    // indented line.
    out << (first_entry ? "]\n}\n" : "\n  ]\n}\n");
}

// The offset from UTC is local time minus UTC, field by field. At local 00:30 on 1 January and UTC
// 23:30 on 31 December, days is 1 and the offset is ((24 + 0 - 23) * 60 + 0) * 60 = 3600 s,
// written as +01:00.
std::string iso_8601_date(const std::tm& local, const std::tm& utc) {
    // The two differ by less than a day, so their day of the year tells
    // the days apart, but for the turn of a year.
    long long days = local.tm_yday - utc.tm_yday;
    // At the turn of a year tm_yday jumps, for example 0 - 364, so the year alone decides whether
    // the day is one ahead or one behind.
    if (local.tm_year != utc.tm_year) days = local.tm_year > utc.tm_year ? 1 : -1;
    const long long offset_seconds =
        ((days * 24 + local.tm_hour - utc.tm_hour) * 60 + local.tm_min - utc.tm_min) * 60 +
        local.tm_sec - utc.tm_sec;
    // Hours and minutes are taken from the absolute value and the sign is written once: -19800 s
    // is 330 minutes, written as -05:30.
    const long long offset_minutes = (offset_seconds < 0 ? -offset_seconds : offset_seconds) / 60;
    char text[80];
    // strftime returns 0 when its result does not fit, and the whole date is then empty.
    if (std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local) == 0) return "";
    char offset[16];
    std::snprintf(offset, sizeof offset, "%c%02lld:%02lld", offset_seconds < 0 ? '-' : '+',
                  offset_minutes / 60, offset_minutes % 60);
    return std::string(text) + offset;
}

std::string json_date_now() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    std::tm utc{};
    // strftime's %z cannot serve: Windows' run-time library writes the zone's
    // name for it.
#if defined(_WIN32)
    if (localtime_s(&local, &now) != 0 || gmtime_s(&utc, &now) != 0) return "";
#else
    // If either conversion fails, the date is empty and no part of a wrong offset is written.
    if (localtime_r(&now, &local) == nullptr || gmtime_r(&now, &utc) == nullptr) return "";
#endif
    return iso_8601_date(local, utc);
}

// Follows NDEBUG, the macro that disables assert, as the release/debug split.
std::string json_build_type() {
#ifdef NDEBUG
    return "release";
#else
    return "debug";
#endif
}
