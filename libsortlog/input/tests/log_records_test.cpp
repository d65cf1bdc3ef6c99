/*
 * Tests the log-record reader against what the real log functions write, for both programs. The
 * round-trip tests capture output through a temporary file and check that every record reads back
 * with its values and the line of its text. The form tests check match_form's literals, %d, %f,
 * %%, its start position and its limits. The damaged-log tests check which records survive and
 * which line stretches are reported unreadable. Those results must match exactly when the same
 * text has CR LF line ends or arrives in small pieces, and when a final record is cut off inside
 * its last number.
 */
#include "libsortlog/input/log_records.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "bench/log_report.h"
#include "common/program.h"
#include "tests/log_text.h"
#include "tests/scoped_log_file.h"

namespace {

// match_form returns this when the form does not match the text, and the form cases use it as
// their expected end.
constexpr auto no_match = std::string_view::npos;

// What the real log functions write, through a temporary file.
std::string written_by(const std::function<void()>& write) {
    // The check is made on log_file after the guard is built, so a temporary file that could not
    // be opened is reported as a failure; write() still runs afterwards.
    const scoped_log_file log(std::tmpfile());
    EXPECT_NE(log_file, nullptr);
    write();
    return text_of(log.stream());
}

std::vector<std::string> lines_of(const std::string& text) {
    // Starting with one empty line keeps index i as line i + 1, and a text ending in a newline
    // yields an empty last line: "a\nb\n" gives {"a", "b", ""}.
    std::vector<std::string> lines(1);
    for (const char c : text) {
        if (c == '\n') {
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

// The record's own line: where its "Size" or "Error" text is.
std::string line_text(const std::vector<std::string>& lines, long long line) {
    // A line number outside the text gives a marker instead of indexing out of range, so the find
    // check below fails and shows the bad number.
    if (line < 1 || line > static_cast<long long>(lines.size())) return "<no such line>";
    return lines[static_cast<std::size_t>(line - 1)];
}

// Covers each record kind, a failure at location 0 and an infinite speedup, then checks that each
// record's line holds the text that starts that kind.
TEST(log_records_round_trip, every_record_of_either_program_reads_back_as_written) {
    const double inf = std::numeric_limits<double>::infinity();
    for (const program p : {program::velmora, program::tessik}) {
        SCOPED_TRACE(program_name(p));
        const std::string text = written_by([p, inf] {
            log_result(p, 10000, 0.5, 0.25, 2.0);
            log_serial_failure(p, 17);
            log_result(p, 22500, 1.5, 0.75, 2.0);
            log_parallel_failure(p, 4242);
            log_parallel_failure(p, 0);
            // With a parallel time of 0.0 the speedup is infinite, and it must come back as inf
            // rather than being dropped as unreadable.
            log_result(p, 50625, 0.001234, 0.0, inf);  // a parallel sort too quick to time
        });
        const log_contents read = read_log_records(text);
        EXPECT_TRUE(read.unreadable.empty());
        ASSERT_EQ(read.records.size(), 6u);

        const log_record& first = read.records[0];
        EXPECT_EQ(first.kind, record_kind::passed);
        EXPECT_EQ(first.size, 10000);
        EXPECT_EQ(first.sequential_seconds, 0.5);
        EXPECT_EQ(first.parallel_seconds, 0.25);
        EXPECT_EQ(first.speedup, 2.0);

        EXPECT_EQ(read.records[1].kind, record_kind::serial_failure);
        EXPECT_EQ(read.records[1].location, 17);
        EXPECT_EQ(read.records[2].size, 22500);
        EXPECT_EQ(read.records[3].kind, record_kind::parallel_failure);
        EXPECT_EQ(read.records[3].location, 4242);
        EXPECT_EQ(read.records[4].location, 0);
        // The times are compared exactly, so the written text must carry every digit of these
        // values.
        EXPECT_EQ(read.records[5].sequential_seconds, 0.001234);
        EXPECT_EQ(read.records[5].speedup, inf);

        const std::vector<std::string> lines = lines_of(text);
        for (const log_record& r : read.records) {
            const std::string line = line_text(lines, r.line);
            // Picks the text that must appear on the record's own line: "Size = " for a result,
            // otherwise the serial or parallel error text.
            const char* expected = r.kind == record_kind::passed           ? "Size = "
                                   : r.kind == record_kind::serial_failure ? "Error: Serial"
                                                                           : "Error: Parallel";
            EXPECT_NE(line.find(expected), std::string::npos) << "line " << r.line << ": " << line;
        }
    }
}

// Records of the two programs mixed in one log must come back in log order, each with its kind.
TEST(log_records_round_trip, runs_of_both_programs_in_one_log_all_read_back) {
    const std::string text = written_by([] {
        log_result(program::velmora, 10000, 0.5, 0.25, 2.0);
        log_serial_failure(program::velmora, 5);
        log_result(program::tessik, 10000, 0.5, 0.25, 2.0);
        log_parallel_failure(program::tessik, 6);
        log_serial_failure(program::velmora, 7);
        log_result(program::velmora, 15000, 0.5, 0.25, 2.0);
    });
    const log_contents read = read_log_records(text);
    EXPECT_TRUE(read.unreadable.empty());
    std::vector<std::pair<record_kind, int>> got;
    // Adding size and location keeps one number per record: the size of a result or the location
    // of a failure, as long as the field a kind does not use reads 0.
    for (const log_record& r : read.records) got.emplace_back(r.kind, r.size + r.location);
    const std::vector<std::pair<record_kind, int>> expected{
        {record_kind::passed, 10000},     {record_kind::serial_failure, 5},
        {record_kind::passed, 10000},     {record_kind::parallel_failure, 6},
        {record_kind::serial_failure, 7}, {record_kind::passed, 15000}};
    EXPECT_EQ(got, expected);
}

// Both NaN and negative NaN are checked with isnan, since NaN never compares equal to itself.
TEST(log_records_round_trip, nan_speedup_of_untimed_sorts_reads_back_as_nan) {
    const std::string text = written_by([] {
        log_result(program::tessik, 10000, 0.0, 0.0, std::nan(""));
        log_result(program::tessik, 15000, 0.0, 0.0, -std::nan(""));
    });
    const log_contents read = read_log_records(text);
    ASSERT_EQ(read.records.size(), 2u);
    EXPECT_TRUE(std::isnan(read.records[0].speedup));
    EXPECT_TRUE(std::isnan(read.records[1].speedup));
}

// end is the text position just after the match, or no_match; integers and reals are the fields
// expected in order.
struct form_case {
    const char* name;
    const char* form;
    const char* text;
    std::size_t end;
    std::vector<int> integers;
    std::vector<double> reals;
};

TEST(match_form, follows_the_forms_literals_and_fields) {
    const double inf = std::numeric_limits<double>::infinity();
    // The last case expects three %d to fail, which means form_fields has room for fewer integers
    // than that.
    const std::vector<form_case> cases{
        {"literals only", "ab", "abc", 2, {}, {}},
        {"literal differs", "ab", "aB", no_match, {}, {}},
        {"text ends inside the form", "abc", "ab", no_match, {}, {}},
        {"negative integer", "n=%d;", "n=-42;", 6, {-42}, {}},
        {"integer needs a digit", "n=%d;", "n=;", no_match, {}, {}},
        {"integer never has a plus", "n=%d", "n=+3", no_match, {}, {}},
        {"integer past int", "n=%d;", "n=99999999999;", no_match, {}, {}},
        {"fixed real", "t=%f ", "t=0.001250 ", 11, {}, {0.00125}},
        {"real at the end of the text", "t=%f", "t=12.500000", 11, {}, {12.5}},
        {"infinite real", "t=%f ", "t=-inf ", 7, {}, {-inf}},
        {"exponent is no %f output", "t=%f ", "t=1e5 ", no_match, {}, {}},
        {"fields in order", "%d %f %d %f", "1 0.5 2 0.25", 12, {1, 2}, {0.5, 0.25}},
        {"percent sign", "100%% %d", "100% 7", 6, {7}, {}},
        {"unknown conversion", "%s", "abc", no_match, {}, {}},
        {"form ends in a lone percent", "a%", "a%", no_match, {}, {}},
        {"more integers than are held", "%d %d %d", "1 2 3", no_match, {}, {}},
    };
    for (const form_case& c : cases) {
        SCOPED_TRACE(c.name);
        form_fields fields;
        const std::size_t end = match_form(c.form, c.text, 0, fields);
        EXPECT_EQ(end, c.end);
        // On no match the fields hold nothing the test relies on, so only matched cases check
        // them.
        if (end == no_match) continue;
        // Only the first integer_count entries of the fields are meaningful; anything beyond them
        // is left out of the comparison.
        EXPECT_EQ(
            std::vector<int>(fields.integers.begin(),
                             fields.integers.begin() + static_cast<long>(fields.integer_count)),
            c.integers);
        EXPECT_EQ(std::vector<double>(fields.reals.begin(),
                                      fields.reals.begin() + static_cast<long>(fields.real_count)),
                  c.reals);
    }
}

// A second call must clear the integer from the first call. Its end, 12, is a position in the
// whole text, not counted from the start offset of 2.
TEST(match_form, starts_at_the_given_position_and_forgets_earlier_fields) {
    form_fields fields;
    ASSERT_EQ(match_form("%d", "5", 0, fields), 1u);
    EXPECT_EQ(match_form("x=%f", "..x=2.000000", 2, fields), 12u);
    EXPECT_EQ(fields.integer_count, 0u);
    EXPECT_EQ(fields.real_count, 1u);
    EXPECT_EQ(fields.reals[0], 2.0);
}

// Text as the programs write it, for building damaged logs around.

struct damaged_case {
    const char* name;
    std::string text;
    // The pairs combine record kind with size or location, as the round-trip test does.
    std::vector<std::pair<record_kind, int>> records;  // size, or location of a failure
    std::vector<std::pair<long long, long long>> unreadable;
};

// Each case gives a log's text, the records expected back in order, and the first and last line of
// each unreadable stretch.
std::vector<damaged_case> damaged_cases() {
    constexpr auto passed = record_kind::passed;
    // Judging by the line numbers in these cases, passing_record opens with a newline. So after
    // other text, its Size line is the next line.
    return {
        {"empty log", "", {}, {}},
        {"another file", "#include <cstdio>\nint main() {}\n", {}, {{1, 2}}},
        {"junk before the first record",
         "hello world\n" + passing_record(10000) + passing_record(15000),
         {{passed, 10000}, {passed, 15000}},
         {{1, 1}}},
        // Lines 2-5 hold the first record, 6-7 the damaged one.
        {"damaged record between two",
         passing_record(10000) + "\nSize = 15000 \nSequential tme = 0.1" + passing_record(22500),
         {{passed, 10000}, {passed, 22500}},
         {{6, 7}}},
        {"record cut short at the end of the log",
         passing_record(10000) + "\nSize = 15000 \nSequential time = 0.01",
         {{passed, 10000}},
         {{6, 7}}},
        {"text glued to a record's last number",
         passing_record(10000) + "xyz" + passing_record(15000),
         {{passed, 10000}, {passed, 15000}},
         {{5, 5}}},
        {"size too large for an int",
         "\nSize = 99999999999" + passing_record(10000).substr(13),
         {},
         {{2, 5}}},
        {"blank tail an editor added", passing_record(10000) + "\n\n  \n", {{passed, 10000}}, {}},
        {"failures of both programs after junk",
         "junk" + failure_record(tessik_failure_forms.serial, 3) +
             failure_record(velmora_failure_forms.parallel, 4) + passing_record(10000),
         {{record_kind::serial_failure, 3}, {record_kind::parallel_failure, 4}, {passed, 10000}},
         {{1, 1}}},
    };
}

TEST(read_log_records, skips_text_that_is_no_record_and_names_its_lines) {
    for (const damaged_case& c : damaged_cases()) {
        SCOPED_TRACE(c.name);
        const log_contents read = read_log_records(c.text);
        std::vector<std::pair<record_kind, int>> records;
        for (const log_record& r : read.records) records.emplace_back(r.kind, r.size + r.location);
        EXPECT_EQ(records, c.records);
        std::vector<std::pair<long long, long long>> unreadable;
        for (const unreadable_text& u : read.unreadable) {
            unreadable.emplace_back(u.first_line, u.last_line);
        }
        EXPECT_EQ(unreadable, c.unreadable);
    }
}

TEST(read_log_records, names_the_line_of_each_records_text) {
    // Line 1 is junk; a result's "Size" is on the line after its leading newline.
    const log_contents read = read_log_records(
        "junk" + passing_record(10000) + failure_record(velmora_failure_forms.serial, 1) + passing_record(15000));
    ASSERT_EQ(read.records.size(), 3u);
    EXPECT_EQ(read.records[0].line, 2);
    EXPECT_EQ(read.records[1].line, 9);  // after the velmora failure's three blank lines
    EXPECT_EQ(read.records[2].line, 14);
}

// Renders every record field and unreadable stretch as one string each, so two readings compare in
// full and a mismatch shows up as a readable diff. std::to_string prints doubles to six decimals,
// so times are compared at that precision here.
std::vector<std::string> described(const log_contents& read) {
    std::vector<std::string> lines;
    for (const log_record& r : read.records) {
        lines.push_back("record " + std::to_string(static_cast<int>(r.kind)) + " line " +
                        std::to_string(r.line) + " size " + std::to_string(r.size) + " times " +
                        std::to_string(r.sequential_seconds) + " " +
                        std::to_string(r.parallel_seconds) + " " + std::to_string(r.speedup) +
                        " location " + std::to_string(r.location));
    }
    for (const unreadable_text& u : read.unreadable) {
        lines.push_back("unreadable " + std::to_string(u.first_line) + "-" +
                        std::to_string(u.last_line) + (u.cut_off ? " cut off" : ""));
    }
    return lines;
}

TEST(read_log_records, reads_crlf_line_ends_exactly_like_lf) {
    // Alongside the damaged logs, a log of every record of both programs is added. It has no
    // expectations of its own because only the CR LF and LF readings are compared.
    std::vector<damaged_case> cases = damaged_cases();
    cases.push_back({"every record of both programs",
                     written_by([] {
                         for (const program p : {program::velmora, program::tessik}) {
                             log_result(p, 10000, 0.5, 0.25, 2.0);
                             log_serial_failure(p, 17);
                             log_parallel_failure(p, 18);
                             log_result(p, 15000, 0.125, 0.0625, 2.0);
                         }
                     }),
                     {},
                     {}});
    for (const damaged_case& c : cases) {
        SCOPED_TRACE(c.name);
        const log_contents lf = read_log_records(c.text);
        const log_contents crlf = read_log_records(with_crlf(c.text));
        EXPECT_EQ(described(crlf), described(lf));
    }
    // Half converted, as after an editor touched part of it.
    const std::string mixed = with_crlf(passing_record(10000)) + passing_record(15000);
    EXPECT_EQ(described(read_log_records(mixed)),
              described(read_log_records(passing_record(10000) + passing_record(15000))));
    EXPECT_EQ(read_log_records(mixed).records.size(), 2U);
}

// The text read as it would arrive from a pipe, in pieces of at most
// piece bytes.
log_contents read_in_pieces(const std::string& text, std::size_t piece) {
    log_contents contents;
    std::size_t given = 0;
    read_log_records(
        [&](char* into, std::size_t room) {
            const std::size_t count = std::min({room, piece, text.size() - given});
            text.copy(into, count, given);
            given += count;
            return count;
        },
        {[&](const log_record& r) { contents.records.push_back(r); },
         [&](const unreadable_text& u) { contents.unreadable.push_back(u); }});
    return contents;
}

// Piece sizes 1, 2 and 3 split numbers, words and CR LF pairs at every point. Each result must
// equal the reading of the whole text, for LF and CR LF alike.
TEST(read_log_records, reads_text_in_pieces_exactly_as_whole) {
    std::vector<damaged_case> cases = damaged_cases();
    // A 15-digit time and a speedup of 1e300 make numbers longer than a piece, so a number must be
    // put back together across calls.
    cases.push_back({"a number of many digits",
                     passing_record(10000, 123456789012345.0, 0.25, 1e300) + passing_record(15000),
                     {},
                     {}});
    // A log that stops inside "Sequential" must be reported the same way whether read whole or in
    // pieces.
    cases.push_back({"cut off at the end", passing_record(10000) + "\nSize = 15000 \nSeq", {}, {}});
    for (const damaged_case& c : cases) {
        for (const std::string& text : {c.text, with_crlf(c.text)}) {
            const std::vector<std::string> whole = described(read_log_records(text));
            for (const std::size_t piece : {1U, 2U, 3U, 7U, 64U}) {
                SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
                EXPECT_EQ(described(read_in_pieces(text, piece)), whole);
            }
        }
    }
}

TEST(read_log_records, skips_a_last_record_cut_inside_its_last_number) {
    const std::string whole = passing_record(10000) + passing_record(15000, 0.5, 0.25, 1.856716);
    const std::string cut_at = whole.substr(0, whole.rfind('.'));  // "... is 1"
    struct cut_case {
        std::string name;
        std::string text;
        std::size_t records;
        std::vector<std::string> unreadable;
    };
    const cut_case cases[] = {
        {"whole", whole, 2, {}},
        {"cut after two decimals", cut_at + ".85", 1, {"6-9 cut off"}},
        {"cut after five decimals", cut_at + ".85671", 1, {"6-9 cut off"}},
        {"cut at the point", cut_at + ".", 1, {"6-9 cut off"}},
        {"cut before the point", cut_at, 1, {"6-9 cut off"}},
        {"cut, with CR LF line ends", with_crlf(cut_at + ".85"), 1, {"6-9 cut off"}},
        // Only the end of the log is where a write stops short: a short
        // number followed by more is what the log says.
        {"short, then a newline", cut_at + ".85\n", 2, {}},
        {"short, then another record", cut_at + ".85" + passing_record(22500), 3, {}},
        // A word is whole as it is.
        {"an infinite speedup", cut_at.substr(0, cut_at.rfind(' ') + 1) + "inf", 2, {}},
    };
    for (const cut_case& c : cases) {
        SCOPED_TRACE(c.name);
        // The vector form names each unreadable stretch by its lines and whether it was cut off.
        // Only the stretches ending the log carry that mark.
        const log_contents read = read_log_records(c.text);
        EXPECT_EQ(read.records.size(), c.records);
        std::vector<std::string> unreadable;
        for (const unreadable_text& u : read.unreadable) {
            unreadable.push_back(std::to_string(u.first_line) + "-" + std::to_string(u.last_line) +
                                 (u.cut_off ? " cut off" : ""));
        }
        EXPECT_EQ(unreadable, c.unreadable);
    }
}

}  // namespace
