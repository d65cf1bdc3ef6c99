/*
 * Writes a scaling_result as a long CSV table and as one JSON object. In the CSV, each size's
 * counts become rows, and the size's serial fraction and its interval are repeated on every one of
 * those rows. The JSON holds a bootstrap block, then the logs paired by index with their CPU
 * counts, then each size with its counts nested inside it. A value that is not finite becomes an
 * empty CSV cell or a JSON null, and a missing interval becomes two empty cells or two nulls.
 * Every CSV row and every JSON object therefore keeps the same fields.
 */
#include "libsortlog/text/scaling_export.h"

#include <charconv>
#include <cmath>
#include <ostream>

#include "libsortlog/format/escape.h"
#include "libsortlog/format/fixed_text.h"

namespace {

// Six decimals for a finite value; infinity and NaN give an empty cell, so the row keeps its
// column count.
std::string csv_number(double value) { return std::isfinite(value) ? fixed_text(value, 6) : ""; }

// The shortest text that reads back as the same double; null where JSON has
// no number.
std::string json_number(double value) {
    // JSON has no literal for infinity or NaN, so both become null.
    if (!std::isfinite(value)) return "null";
    char text[32];
    // to_chars without a precision writes the shortest text that parses back to the same double;
    // the 32-byte buffer leaves room for the longest such text.
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string csv_interval(const std::optional<interval>& range) {
    // A missing interval still yields its separating comma, as two empty cells. With it, each row
    // has the header's 14 fields: size, cpus, runs, median, 2, relative, 2, efficiency,
    // karp_flatt, serial fraction, 2.
    return range ? csv_number(range->low) + ',' + csv_number(range->high) : ",";
}

std::string json_interval(const char* low, const char* high,
                          const std::optional<interval>& range) {
    // Builds two key-value pairs, such as "speedup_low": 1.8, "speedup_high": 1.86, with null for
    // both when there is no interval; the caller writes the separators around them.
    return std::string("\"") + low + "\": " + (range ? json_number(range->low) : "null") +
           ", \"" + high + "\": " + (range ? json_number(range->high) : "null");
}

}  // namespace

void write_scaling_csv(std::ostream& out, const scaling_result& result) {
    out << scaling_csv_header << '\n';
    for (const size_scaling& s : result.sizes) {
        for (const count_scaling& c : s.counts) {
            // The fields follow scaling_csv_header's order; the size-level fields at the end come
            // from s, not from c.
            out << s.size << ',' << c.cpus << ',' << c.runs << ',' << csv_number(c.median_speedup)
                << ',' << csv_interval(c.speedup_interval) << ',' << csv_number(c.relative) << ','
                << csv_interval(c.relative_interval) << ',' << csv_number(c.efficiency) << ','
                << csv_number(c.karp_flatt) << ',' << csv_number(s.serial_fraction) << ','
                << csv_interval(s.fraction_interval) << '\n';
        }
    }
}

void write_scaling_json(std::ostream& out, const scaling_result& result,
                        const std::vector<std::string>& log_names) {
    out << "{\n  \"bootstrap\": {\"resamples\": " << result.resamples
        << ", \"seed\": " << result.seed << ", \"confidence\": " << json_number(confidence_level)
        << "},\n  \"logs\": [";
    // Stops at the shorter of result.cpus and log_names, so an extra entry on either side is
    // dropped rather than indexed past its end.
    for (std::size_t i = 0; i < result.cpus.size() && i < log_names.size(); ++i) {
        // The first item is preceded by a newline and each later one by a comma and newline, so
        // the array never ends in a trailing comma.
        out << (i == 0 ? "\n" : ",\n") << "    {\"cpus\": " << result.cpus[i]
            << ", \"log\": " << json_string(log_names[i]) << '}';
    }
    out << "\n  ],\n  \"sizes\": [";
    for (std::size_t i = 0; i < result.sizes.size(); ++i) {
        const size_scaling& s = result.sizes[i];
        out << (i == 0 ? "\n" : ",\n") << "    {\"size\": " << s.size
            << ", \"serial_fraction\": " << json_number(s.serial_fraction) << ", "
            << json_interval("serial_fraction_low", "serial_fraction_high", s.fraction_interval)
            << ", \"limit\": " << json_number(s.limit)
            << ", \"karp_flatt_rises\": " << (s.karp_flatt_rises ? "true" : "false")
            << ",\n     \"counts\": [";
        for (std::size_t j = 0; j < s.counts.size(); ++j) {
            const count_scaling& c = s.counts[j];
            out << (j == 0 ? "\n" : ",\n") << "      {\"cpus\": " << c.cpus
                << ", \"runs\": " << c.runs
                << ", \"median_speedup\": " << json_number(c.median_speedup) << ", "
                << json_interval("speedup_low", "speedup_high", c.speedup_interval)
                << ", \"relative_speedup\": " << json_number(c.relative) << ", "
                << json_interval("relative_low", "relative_high", c.relative_interval)
                << ", \"efficiency\": " << json_number(c.efficiency)
                << ", \"karp_flatt\": " << json_number(c.karp_flatt) << '}';
        }
        // Closes this size's counts array and the size object; the next size's leading ",\n" comes
        // from the loop above.
        out << "\n     ]}";
    }
    out << "\n  ]\n}\n";
}
