/*
 * Turns a run_record into one JSON line and supplies the time helpers that line uses.
 * format_run_record builds the line field by field through add_text, add_number and add_integer,
 * each of which writes a leading comma, so the object opens with round and every later field
 * follows a comma. Timestamps come from utc_timestamp, which splits milliseconds into a floored
 * day count and a time of day, then turns the days into a date with civil_from_days.
 */
#include "runner/run_record.h"

#include <cmath>
#include <cstdint>

#include "libsortlog/format/escape.h"
#include "libsortlog/format/fixed_text.h"

namespace {

// JSON has no NaN or infinity; such a value is left out.
void add_number(std::string& line, const char* name, const std::optional<double>& value,
                int precision) {
    if (!value || !std::isfinite(*value)) return;
    line += ",\"";
    line += name;
    line += "\":";
    // -0.000 would read as a negative value that never was.
    const double shown = std::fabs(*value) < 0.5 * std::pow(10.0, -precision) ? 0.0 : *value;
    // With precision 3 the cut above is 0.0005: -0.0004 is shown as 0.000, while -0.0006 keeps its
    // sign.
    line += fixed_text(shown, precision);
}

void add_text(std::string& line, const char* name, const std::string& value) {
    // An empty text is taken as unknown and left out, so a text field that is present is never "".
    if (value.empty()) return;
    line += ",\"";
    line += name;
    line += "\":";
    line += json_string(value);
}

void add_integer(std::string& line, const char* name, long long value) {
    line += ",\"";
    line += name;
    line += "\":";
    line += std::to_string(value);
}

// The proleptic Gregorian date of a day counted from 1970-01-01 (Howard
// Hinnant's civil_from_days), so that no platform's gmtime is needed.
void civil_from_days(std::int64_t days, std::int64_t& year, unsigned& month, unsigned& day) {
    // Trace for day 0: days becomes 719468, era 4, of_era 135080, year_of_era 369, day_of_year
    // 306, shifted_month 10, so day 1, month 1 and year 369 + 1600 + 1 = 1970.
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto of_era = static_cast<unsigned>(days - era * 146097);
    const unsigned year_of_era = (of_era - of_era / 1460 + of_era / 36524 - of_era / 146096) / 365;
    const unsigned day_of_year = of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const unsigned shifted_month = (5 * day_of_year + 2) / 153;
    day = day_of_year - (153 * shifted_month + 2) / 5 + 1;
    month = shifted_month < 10 ? shifted_month + 3 : shifted_month - 9;
    year = static_cast<std::int64_t>(year_of_era) + era * 400 + (month <= 2 ? 1 : 0);
}

}  // namespace

std::string utc_timestamp(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    const std::int64_t milliseconds_since =
        duration_cast<milliseconds>(time.time_since_epoch()).count();
    // Floored, so that a moment before 1970 keeps its milliseconds positive.
    std::int64_t days = milliseconds_since / 86400000;
    std::int64_t rest = milliseconds_since % 86400000;
    // Integer division truncates toward zero, so -1 ms gives days 0 and rest -1; the correction
    // makes it day -1 and rest 86399999, printed as 1969-12-31T23:59:59.999Z.
    if (rest < 0) {
        rest += 86400000;
        days -= 1;
    }
    std::int64_t year = 0;
    unsigned month = 0;
    unsigned day = 0;
    civil_from_days(days, year, month, day);
    char text[64];
    std::snprintf(text, sizeof text, "%04lld-%02u-%02uT%02lld:%02lld:%02lld.%03lldZ",
                  static_cast<long long>(year), month, day, static_cast<long long>(rest / 3600000),
                  static_cast<long long>(rest / 60000 % 60), static_cast<long long>(rest / 1000 % 60),
                  static_cast<long long>(rest % 1000));
    return text;
}

std::string session_name(std::chrono::system_clock::time_point start, long long process_id) {
    return utc_timestamp(start) + '/' + std::to_string(process_id);
}

std::optional<double> others_cpu_of(double busy_seconds, double own_cpu_seconds,
                                    double wall_seconds) {
    // The negated test also rejects a NaN wall time, which a plain wall_seconds <= 0.0 would let
    // through.
    if (!(wall_seconds > 0.0) || !std::isfinite(busy_seconds) || !std::isfinite(own_cpu_seconds)) {
        return std::nullopt;
    }
    const double others = (busy_seconds - own_cpu_seconds) / wall_seconds;
    // Example: 10 busy seconds, 6 of them the program's own, over 2 s of wall time give 2.0 CPUs;
    // own time above the busy time would give a negative share, which is clamped to 0.
    return others > 0.0 ? others : 0.0;
}

std::string format_run_record(const run_record& record) {
    std::string line = "{\"round\":" + std::to_string(record.round);
    add_text(line, "session", record.session);
    line += ",\"start\":\"" + utc_timestamp(record.start) + '"';
    line += ",\"end\":\"" + utc_timestamp(record.end) + '"';
    add_number(line, "wall_seconds", record.wall_seconds, 3);
    add_number(line, "cpu_seconds", record.cpu_seconds, 3);
    line += ",\"cpus\":[";
    for (std::size_t i = 0; i < record.cpus.size(); ++i) {
        line += (i > 0 ? "," : "") + std::to_string(record.cpus[i]);
    }
    line += ']';
    add_number(line, "others_cpu", record.others_cpu, 3);
    add_number(line, "load_before", record.load_before, 2);
    add_number(line, "load_after", record.load_after, 2);
    if (record.exit_status) {
        add_integer(line, "status", *record.exit_status);
    } else {
        // Without an exit status, status holds the ending as a JSON string, written even when the
        // ending is empty, so every line has a status field.
        line += ",\"status\":" + json_string(record.ending);
    }
    add_integer(line, "records", static_cast<long long>(record.records));
    add_text(line, "program", record.program);
    add_text(line, "host", record.machine.host);
    add_text(line, "cpu_model", record.machine.cpu_model);
    // A CPU count of zero or less is taken as unknown and left out.
    if (record.machine.logical_cpus > 0) add_integer(line, "logical_cpus", record.machine.logical_cpus);
    add_text(line, "os", record.machine.os);
    return line + "}\n";
}
