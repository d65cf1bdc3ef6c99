#include "libsortlog/compare/compare.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/series.h"
#include "libsortlog/report/phrases.h"
#include "libsortlog/report/views.h"
#include "libsortlog/text/csv.h"
#include "libsortlog/text/text_writer.h"
#include "libsortlog/stats/mann_whitney.h"
#include "common/record_forms.h"
#include "libsortlog/model/ideal.h"
#include "tests/log_text.h"
#include "tests/sortlog/made_up_logs.h"
#include "tests/sortlog/records.h"
#include "tests/sortlog/scratch_directory.h"

namespace {

// The text with the lines the terminal's width broke joined again.
std::string unwrapped(std::string text) {
    for (std::size_t at = text.find("\n  "); at != std::string::npos; at = text.find("\n  ", at)) {
        const std::size_t words = text.find_first_not_of(' ', at + 1);
        text.replace(at, words - at, " ");
    }
    return text;
}

void write_comparison_text(std::ostream& out, const log_comparison& comparison,
                           const std::string& baseline_name, const std::string& log_name) {
    write_text(out, comparison_view(comparison, baseline_name, log_name));
}

void write_comparisons_text(std::ostream& out, const std::vector<log_comparison>& comparisons,
                            const std::string& baseline_name,
                            const std::vector<std::string>& log_names) {
    write_text(out, comparisons_view(comparisons, baseline_name, log_names));
}

// Runs of one entry each at size 10000, one per speedup.
log_samples runs_with_speedups(const std::vector<double>& speedups) {
    std::vector<log_record> records;
    records.reserve(speedups.size());
    for (const double s : speedups) records.push_back(passed_record(10000, s, 1.0));
    return samples_of(records);
}

struct csv_row {
    std::string size;
    int runs = 0;
    double change = 0;
    double low = 0;
    double high = 0;
    std::string verdict;
};

std::vector<csv_row> rows_of(const std::string& csv) {
    std::vector<csv_row> rows;
    std::istringstream lines(csv);
    std::string line;
    std::getline(lines, line);  // the header
    while (std::getline(lines, line)) {
        std::vector<std::string> fields{""};
        for (const char c : line) {
            if (c == ',') {
                fields.emplace_back();
            } else {
                fields.back() += c;
            }
        }
        if (fields.size() != 23) ADD_FAILURE() << line;
        if (fields.size() != 23) continue;
        const auto number = [](const std::string& f) {
            return f.empty() ? std::nan("") : std::stod(f);
        };
        rows.push_back({fields[0], std::stoi(fields[3]), number(fields[5]), number(fields[6]),
                        number(fields[7]), fields[12]});
    }
    return rows;
}

log_comparison compare(const log_samples& baseline, const log_samples& log) {
    return compare_logs({baseline, summarise(baseline)}, {log, summarise(log)});
}

std::vector<double> speedups_from(double start, int count, double step = 0.01) {
    std::vector<double> speedups;
    speedups.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) speedups.push_back(start + step * i);
    return speedups;
}

TEST(judge_change, follows_the_interval_against_the_band_alone) {
    struct judge_case {
        const char* name;
        std::optional<interval> change;
        verdict expected;
    };
    // 1.02 / 1.00 - 1 and 1.00 / 1.02 - 1 come out of the logarithms a few
    // units of the last place off the band's edge, as the comparison forms them.
    const double up_by_the_band = std::exp(std::log(1.02) - std::log(1.0)) - 1;
    const double down_by_the_band = std::exp(std::log(0.98) - std::log(1.0)) - 1;
    const std::vector<judge_case> cases{
        {"beyond the band", interval{0.03, 0.10}, verdict::higher},
        {"below the band", interval{-0.2, -0.05}, verdict::lower},
        {"inside the band", interval{-0.015, 0.019}, verdict::unchanged},
        {"the band's edges are inside", interval{-0.02, 0.02}, verdict::unchanged},
        {"exactly +2 % from the log's values is inside", interval{0.001, up_by_the_band},
         verdict::unchanged},
        {"exactly -2 % from the log's values is inside", interval{down_by_the_band, -0.001},
         verdict::unchanged},
        {"starts at the band's edge: not beyond it", interval{up_by_the_band, 0.3},
         verdict::within_noise},
        {"just past the edge", interval{0.020001, 0.3}, verdict::higher},
        {"excludes 0, reaches into the band", interval{0.01, 0.08}, verdict::within_noise},
        {"below 0, reaches into the band", interval{-0.3, -0.019}, verdict::within_noise},
        {"holds 0 and more than the band", interval{-0.05, 0.04}, verdict::inconclusive},
        {"no interval", std::nullopt, verdict::too_few_runs},
    };
    for (const judge_case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(judge_change(c.change, 0.02), c.expected)
            << verdict_name(judge_change(c.change, 0.02));
    }
    // A wider band takes the same interval for noise.
    EXPECT_EQ(judge_change(interval{0.03, 0.10}, 0.05), verdict::within_noise);
}

TEST(compare_logs, forms_a_verdict_exactly_where_an_interval_can_be_formed) {
    // Every pair of run counts up to 8 against 60 at one size, the log's
    // speedups twice the baseline's: too_few_runs exactly where no interval
    // exists (fewer than two runs in a log, whose spread is then unknown),
    // never unchanged, and the verdict the rules give for the interval.
    for (int m = 1; m <= 8; ++m) {
        for (int n = 1; n <= 60; ++n) {
            SCOPED_TRACE(std::to_string(m) + " against " + std::to_string(n));
            const size_comparison c = compare(runs_with_speedups(speedups_from(1.0, m)),
                                              runs_with_speedups(speedups_from(2.0, n)))
                                          .sizes[0];
            const bool possible = m >= 2 && n >= 2;
            ASSERT_EQ(c.outcome == verdict::too_few_runs, !possible) << verdict_name(c.outcome);
            ASSERT_EQ(c.change_interval.has_value(), possible);
            ASSERT_NE(c.outcome, verdict::unchanged);
            ASSERT_EQ(c.outcome, judge_change(c.change_interval, default_noise_band));
            if (possible) {
                ASSERT_DOUBLE_EQ(c.p_holm, c.p_value);  // one size compared
            }
        }
    }
    EXPECT_EQ(fewest_runs_for_an_interval(), "2 in each log");
}

TEST(compare_logs, counts_failures_apart_from_the_tested_runs) {
    std::vector<log_record> records = records_of("10000 s 10000 10000");
    records.insert(records.begin() + 1, records_of("p")[0]);
    // run 1: 10000, then two failures (15000, 22500); runs 2, 3: 10000.
    const log_samples runs = samples_of(records);
    const log_comparison c = compare(runs, runs);
    EXPECT_EQ(c.sizes[0].baseline_runs, 3);
    EXPECT_EQ(c.sizes[0].baseline_failures, 0);
    EXPECT_EQ(c.sizes[1].runs, 0);
    EXPECT_EQ(c.sizes[1].failures, 1);
    EXPECT_EQ(c.sizes[2].baseline_failures, 1);
    EXPECT_DOUBLE_EQ(c.sizes[0].median_speedup, 2.0);
    EXPECT_DOUBLE_EQ(c.sizes[0].change, 0.0);
    EXPECT_EQ(c.sizes_compared, 1u);
}

// Runs of the whole series with log-normal speedups around 1.8 times
// (1 + change), of deviation sd in the logarithms.
log_samples random_runs(int runs, double sd, double change, std::mt19937& random) {
    std::normal_distribution<double> noise(0.0, sd);
    std::vector<log_record> records;
    for (int r = 0; r < runs; ++r) {
        for (const int n : series_sizes()) {
            const double speedup = 1.8 * (1 + change) * std::exp(noise(random));
            // The log's six decimals, as sortlog reads them back.
            const double parallel = std::round(1e6 * 0.5 / speedup) / 1e6;
            log_record record = passed_record(n, 0.5, parallel);
            record.speedup = std::round(1e6 * record.speedup) / 1e6;
            records.push_back(record);
        }
    }
    return samples_of(records);
}

// The verdict that the printed interval of a CSV row gives against the band;
// empty where an end lies within the printing's rounding of an edge (the
// band's or 0), where either reading is right.
std::string verdict_from_printed(const csv_row& row, double noise) {
    const double half_unit = 5e-7;  // of the sixth decimal
    const std::vector<double> edges{-noise, 0.0, noise};
    const bool near_an_edge = std::any_of(edges.begin(), edges.end(), [&row, half_unit](double e) {
        return std::abs(row.low - e) <= half_unit || std::abs(row.high - e) <= half_unit;
    });
    if (near_an_edge) return "";
    return row.low > noise                            ? "higher"
           : row.high < -noise                        ? "lower"
           : row.low >= -noise && row.high <= noise   ? "unchanged"
           : row.low > 0 || row.high < 0              ? "within_noise"
                                                      : "inconclusive";
}

TEST(compare_logs, every_verdict_agrees_with_the_interval_printed_beside_it) {
    // Many random pairs of logs: few runs and many, no change, changes near
    // the band and far beyond it, several bands. Every row of the CSV (sizes
    // and headline) is read back, and its verdict must follow from the
    // interval as printed, to its six decimals: beyond the band (its edge
    // inside) higher or lower, inside unchanged, excluding 0 within_noise,
    // else inconclusive.
    std::mt19937 random(2024);
    std::uniform_int_distribution<int> run_count(1, 14);
    std::uniform_real_distribution<double> change(-0.12, 0.12);
    std::uniform_real_distribution<double> sd(0.005, 0.08);
    int rows_judged = 0;
    std::set<std::string> verdicts_seen;
    for (int pair = 0; pair < 150; ++pair) {
        const double noise = pair % 3 == 0 ? 0.02 : pair % 3 == 1 ? 0.05 : 0.0;
        const double spread = sd(random);
        const log_samples baseline = random_runs(run_count(random), spread, 0, random);
        const log_samples log =
            random_runs(run_count(random), spread, pair % 5 == 0 ? 0 : change(random), random);
        std::ostringstream csv;
        write_comparison_csv(csv, compare_logs({baseline, summarise(baseline)},
                                               {log, summarise(log)}, noise));
        for (const csv_row& row : rows_of(csv.str())) {
            SCOPED_TRACE("pair " + std::to_string(pair) + " size " + row.size);
            verdicts_seen.insert(row.verdict);
            ++rows_judged;
            if (std::isnan(row.low)) {
                EXPECT_EQ(row.verdict, "too_few_runs");
                continue;
            }
            const std::string expected = verdict_from_printed(row, noise);
            if (!expected.empty()) {
                EXPECT_EQ(row.verdict, expected) << row.low << ' ' << row.high;
            }
        }
    }
    EXPECT_EQ(rows_judged, 150 * 19);
    // The pairs reach every verdict, or the property was tested on too little.
    EXPECT_EQ(verdicts_seen.size(), 6u);
}

TEST(compare_with_baseline, every_verdict_agrees_with_its_interval_at_the_family_level) {
    // Many random sets of a baseline and 2 or 3 logs: each row of the CSV is
    // read back; its verdict follows from its printed interval, and the
    // interval's level is the family's: Bonferroni over 18 sizes times the
    // logs at a size, over the logs for the headline.
    std::mt19937 random(77);
    std::uniform_int_distribution<int> run_count(2, 12);
    std::uniform_real_distribution<double> change(-0.12, 0.12);
    std::uniform_real_distribution<double> sd(0.005, 0.08);
    std::set<std::string> verdicts_seen;
    for (int set = 0; set < 60; ++set) {
        const double noise = set % 2 == 0 ? 0.02 : 0.05;
        const double spread = sd(random);
        const std::size_t compared = set % 2 == 0 ? 2 : 3;
        const log_samples baseline = random_runs(run_count(random), spread, 0, random);
        std::vector<log_samples> logs;
        std::vector<log_summary> summaries;
        logs.reserve(compared);
        summaries.reserve(compared);
        std::vector<compared_log> those;
        std::vector<std::string> names;
        for (std::size_t i = 0; i < compared; ++i) {
            logs.push_back(random_runs(run_count(random), spread, change(random), random));
            summaries.push_back(summarise(logs.back()));
            names.push_back("log" + std::to_string(i));
        }
        for (std::size_t i = 0; i < compared; ++i) those.push_back({logs[i], summaries[i]});
        const log_summary baseline_summary = summarise(baseline);
        std::ostringstream csv;
        write_comparisons_csv(csv, compare_with_baseline({baseline, baseline_summary}, those, noise),
                              names);
        std::istringstream lines(csv.str());
        std::string line;
        std::getline(lines, line);
        EXPECT_EQ(line, std::string("log,") + comparison_csv_header);
        int rows = 0;
        while (std::getline(lines, line)) {
            ++rows;
            const std::string log = line.substr(0, line.find(','));
            const std::string row_text = line.substr(line.find(',') + 1);
            const std::vector<csv_row> parsed = rows_of("header\n" + row_text + '\n');
            ASSERT_EQ(parsed.size(), 1U) << line;
            const csv_row& row = parsed.front();
            SCOPED_TRACE("set " + std::to_string(set) + ' ' + log + " size " + row.size);
            verdicts_seen.insert(row.verdict);
            if (std::isnan(row.low)) {
                EXPECT_EQ(row.verdict, "too_few_runs");
                continue;
            }
            const std::string expected = verdict_from_printed(row, noise);
            if (!expected.empty()) {
                EXPECT_EQ(row.verdict, expected) << row.low << ' ' << row.high;
            }
            // The level, the 16th field of the row after the log's name.
            std::string confidence = row_text;
            for (int field = 0; field < 15; ++field) confidence.erase(0, confidence.find(',') + 1);
            confidence.erase(confidence.find(','));
            const std::size_t family = row.size == "all" ? compared : 18 * compared;
            EXPECT_NEAR(std::stod(confidence), 1 - 0.05 / static_cast<double>(family), 5e-6);
        }
        EXPECT_EQ(rows, static_cast<int>(19 * compared));
    }
    EXPECT_GE(verdicts_seen.size(), 4u);
}

TEST(compare_with_baseline, one_log_is_compare_logs_and_holm_spans_every_log) {
    std::mt19937 random(5);
    const log_samples baseline = random_runs(8, 0.03, 0, random);
    const log_samples slower = random_runs(8, 0.03, -0.1, random);
    const log_samples same = random_runs(8, 0.03, 0, random);
    const log_summary b = summarise(baseline);
    const log_summary s = summarise(slower);
    const log_summary m = summarise(same);
    // With one log, today's comparison to the last digit.
    std::ostringstream one;
    std::ostringstream alone;
    write_comparison_csv(one, compare_with_baseline({baseline, b}, {{slower, s}}).front());
    write_comparison_csv(alone, compare_logs({baseline, b}, {slower, s}));
    EXPECT_EQ(one.str(), alone.str());
    // With two, Holm's adjustment runs over all 36 p-values: a p of either
    // log is at least its own log's adjustment over 18.
    const std::vector<log_comparison> both =
        compare_with_baseline({baseline, b}, {{slower, s}, {same, m}});
    ASSERT_EQ(both.size(), 2U);
    const log_comparison own = compare_logs({baseline, b}, {slower, s});
    bool wider = false;
    for (std::size_t i = 0; i < own.sizes.size(); ++i) {
        EXPECT_GE(both[0].sizes[i].p_holm, own.sizes[i].p_holm);
        wider = wider || both[0].sizes[i].p_holm > own.sizes[i].p_holm;
        EXPECT_EQ(both[0].family, 36U);
        // The interval at 1 - 0.05/36 holds the one at 1 - 0.05/18.
        ASSERT_TRUE(both[0].sizes[i].change_interval && own.sizes[i].change_interval);
        EXPECT_LE(both[0].sizes[i].change_interval->low, own.sizes[i].change_interval->low);
        EXPECT_GE(both[0].sizes[i].change_interval->high, own.sizes[i].change_interval->high);
    }
    EXPECT_TRUE(wider);
    EXPECT_DOUBLE_EQ(both[1].headline_confidence, 0.975);
    EXPECT_DOUBLE_EQ(own.headline_confidence, 0.95);
}

TEST(comparisons_text, names_the_baseline_once_and_each_log_with_its_headline) {
    std::mt19937 random(11);
    const log_samples baseline = random_runs(8, 0.01, 0, random);
    const log_samples lower = random_runs(8, 0.01, -0.2, random);
    const log_samples higher = random_runs(8, 0.01, 0.2, random);
    const log_summary b = summarise(baseline);
    const log_summary l = summarise(lower);
    const log_summary h = summarise(higher);
    std::ostringstream out;
    write_comparisons_text(out,
                            compare_with_baseline({baseline, b, {2, true, "--baseline-threads"}},
                                                  {{lower, l, {4, true}}, {higher, h}}),
                            "base.txt", {"lower.txt", "higher.txt"});
    const std::string text = out.str();
    const auto count = [&text](const std::string& part) {
        std::size_t n = 0;
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
            ++n;
        }
        return n;
    };
    EXPECT_EQ(count("'base.txt'"), 1U);
    EXPECT_EQ(text.rfind("Speedup in 'lower.txt' and 'higher.txt' against the baseline 'base.txt'\n",
                         0),
              0U);
    // Wrapped to 80 columns, the continuation indented.
    EXPECT_NE(text.find("\n  99.9% at a size, so that the 36 sizes of the 2 logs hold together at 95%\n"
                        "    (Bonferroni);\n  all: 97.5% at a log, so that the 2 hold together"),
              std::string::npos);
    EXPECT_NE(text.find("baseline: ideal 2: --baseline-threads\n"), std::string::npos);
    EXPECT_NE(text.find("log 'lower.txt': ideal 4: --threads\n"), std::string::npos);
    EXPECT_NE(text.find("log 'higher.txt': ideal"), std::string::npos);
    // Each table's intervals are at the family's level, and each log's
    // headline is its own row and is listed at the end.
    EXPECT_EQ(count("[99.9% interval]"), 2U);
    EXPECT_EQ(count("\n     all "), 2U);
    const std::size_t headlines = text.find("all sizes, each log against the baseline (97.5%");
    ASSERT_NE(headlines, std::string::npos);
    EXPECT_NE(text.find("'lower.txt': -", headlines), std::string::npos);
    EXPECT_NE(text.find("] lower\n", headlines), std::string::npos);
    EXPECT_NE(text.find("'higher.txt': +", headlines), std::string::npos);
    EXPECT_NE(text.find("] higher\n", headlines), std::string::npos);
}

TEST(compare_logs, the_headline_never_averages_over_no_sizes) {
    // A baseline of 66 whole runs; a log of one run whose first two sizes
    // failed: the headline takes the 16 sizes that run passed, and estimates
    // the change over them, but one run has no spread of its own to form an
    // interval from.
    std::vector<log_record> baseline_records;
    for (int r = 0; r < 66; ++r) {
        for (const int n : series_sizes()) baseline_records.push_back(passed_record(n, 0.5, 0.25));
    }
    std::vector<log_record> one_run = records_of("s p");
    for (std::size_t i = 2; i < series_sizes().size(); ++i) {
        one_run.push_back(passed_record(series_sizes()[i], 0.5, 0.3));
    }
    const log_samples baseline = samples_of(baseline_records);
    const log_samples log = samples_of(one_run);
    const log_comparison c = compare(baseline, log);
    EXPECT_EQ(c.headline_sizes.size(), series_sizes().size() - 2);
    EXPECT_EQ(c.headline.baseline_runs, 66);
    EXPECT_EQ(c.headline.runs, 1);
    EXPECT_NEAR(c.headline.change, 0.25 / 0.3 - 1, 1e-9);
    EXPECT_FALSE(c.headline.change_interval);
    EXPECT_EQ(c.headline.outcome, verdict::too_few_runs);
    EXPECT_EQ(c.headline.failures, 2);

    // Nothing comparable: the baseline passed only 10000, the log only 15000.
    const log_comparison none = compare(samples_of(records_of("10000 10000 10000")),
                                        samples_of(records_of("s 15000")));
    EXPECT_TRUE(none.headline_sizes.empty());
    EXPECT_EQ(none.headline.baseline_runs, 0);
    EXPECT_EQ(none.headline.runs, 0);
    EXPECT_EQ(none.headline.outcome, verdict::too_few_runs);
    std::ostringstream csv;
    write_comparison_csv(csv, none);
    EXPECT_NE(csv.str().find("\nall,0,,0,,,,,,,,,too_few_runs,0,1,,0,,,,,,\n"), std::string::npos)
        << csv.str();
    EXPECT_EQ(csv.str().find("nan"), std::string::npos) << csv.str();
    std::ostringstream table;
    write_comparison_text(table, none, "a", "b");
    EXPECT_NE(table.str().find("\n     all     0     0"), std::string::npos) << table.str();
    EXPECT_NE(table.str().find("geometric mean over the sizes both logs' runs passed: none"),
              std::string::npos);
}

TEST(compare_logs, the_headline_takes_more_sizes_on_a_tie_and_more_runs_past_it) {
    // Two whole runs against one whole run and one stopped after `passed`
    // sizes: j sizes keep j times the runs every compared run passed, 2 j up
    // to `passed`, j beyond. At 9 of 18, 9 sizes of two runs tie with 18 of one.
    struct headline_case {
        std::size_t passed;
        std::size_t sizes;
        int runs;
    };
    for (const headline_case& c : {headline_case{8, 18, 1}, headline_case{9, 18, 1},
                                   headline_case{10, 10, 2}}) {
        SCOPED_TRACE(c.passed);
        std::vector<log_record> baseline;
        std::vector<log_record> log;
        for (int run = 0; run < 2; ++run) {
            for (std::size_t i = 0; i < series_sizes().size(); ++i) {
                const int n = series_sizes()[i];
                baseline.push_back(passed_record(n, 0.5, 0.25));
                if (run == 0 || i < c.passed) log.push_back(passed_record(n, 0.5, 0.3));
            }
        }
        const log_comparison comparison = compare(samples_of(baseline), samples_of(log));
        EXPECT_EQ(comparison.headline_sizes.size(), c.sizes);
        EXPECT_EQ(comparison.headline.baseline_runs, 2);
        EXPECT_EQ(comparison.headline.runs, c.runs);
    }
}

TEST(write_comparison_csv, writes_one_row_per_size_and_the_headline_under_the_fixed_header) {
    log_comparison comparison;
    size_comparison first;
    first.size = 10000;
    first.baseline_runs = 10;
    first.baseline_median_speedup = 1.8;
    first.runs = 12;
    first.median_speedup = 1.5;
    first.change = -0.15;
    first.change_interval = interval{-0.2, -0.1};
    first.p_value = 1.0825e-05;
    first.p_holm = 1.9485e-04;
    first.sequential_change = 0.001;
    first.parallel_change = 0.2;
    first.sequential_change_interval = interval{-0.01, 0.012};
    first.parallel_change_interval = interval{0.1, 0.3};
    first.outcome = verdict::lower;
    first.baseline_failures = 1;
    first.failures = 2;
    first.noisy = true;
    size_comparison empty;
    empty.size = 15000;
    for (double size_comparison::*value :
         {&size_comparison::baseline_median_speedup, &size_comparison::median_speedup,
          &size_comparison::change, &size_comparison::p_value, &size_comparison::p_holm,
          &size_comparison::sequential_change, &size_comparison::parallel_change}) {
        empty.*value = std::nan("");
    }
    // A speedup of 0 in a hand-edited log: no number, an empty cell as NaN's.
    size_comparison infinite = first;
    infinite.size = 22500;
    infinite.change = std::numeric_limits<double>::infinity();
    infinite.change_interval = interval{0.5, std::numeric_limits<double>::infinity()};
    infinite.parallel_change = -std::numeric_limits<double>::infinity();
    infinite.parallel_change_interval =
        interval{-std::numeric_limits<double>::infinity(), -0.5};
    infinite.outcome = verdict::higher;
    comparison.sizes = {first, empty, infinite};
    comparison.headline = first;
    comparison.headline.p_holm = std::nan("");
    comparison.size_confidence = simultaneous_confidence(18);
    comparison.baseline_ideal = {2, false};
    comparison.log_ideal = {8, true};
    std::ostringstream out;
    write_comparison_csv(out, comparison);
    EXPECT_EQ(out.str(),
              "size,baseline_runs,baseline_median_speedup,runs,median_speedup,change,change_low,"
              "change_high,p_value,p_holm,sequential_change,parallel_change,verdict,"
              "baseline_failures,failures,confidence,noisy,baseline_ideal,ideal,"
              "sequential_change_low,sequential_change_high,parallel_change_low,"
              "parallel_change_high\n"
              "10000,10,1.800000,12,1.500000,-0.150000,-0.200000,-0.100000,1.0825e-05,"
              "0.00019485,0.001000,0.200000,lower,1,2,0.997222,1,2,8,-0.010000,0.012000,"
              "0.100000,0.300000\n"
              "15000,0,,0,,,,,,,,,too_few_runs,0,0,,0,2,8,,,,\n"
              "22500,10,1.800000,12,1.500000,,0.500000,,1.0825e-05,0.00019485,0.001000,,higher,"
              "1,2,0.997222,1,2,8,-0.010000,0.012000,,-0.500000\n"
              "all,10,1.800000,12,1.500000,-0.150000,-0.200000,-0.100000,1.0825e-05,,0.001000,"
              "0.200000,lower,1,2,0.95,1,2,8,-0.010000,0.012000,0.100000,0.300000\n");

    // An ideal that does not fit its log is no thread count of it.
    comparison.log_ideal.fits = false;
    comparison.log_ideal.from_option = false;
    std::ostringstream unfit;
    write_comparison_csv(unfit, comparison);
    EXPECT_NE(unfit.str().find("\nall,10,1.800000,12,1.500000,-0.150000,-0.200000,-0.100000,"
                               "1.0825e-05,,0.001000,0.200000,lower,1,2,0.95,1,2,,"),
              std::string::npos)
        << unfit.str();
}

using compare_two_logs = sortlog_in_scratch_directory;

TEST_F(compare_two_logs, a_log_against_itself_shows_no_change_anywhere) {
    write("log.txt", make_ten_runs().log);
    ASSERT_EQ(run({"--compare", "log.txt", "--csv", "log.txt"}), sortlog_done) << err_.str();
    const std::vector<csv_row> rows = rows_of(out_.str());
    ASSERT_EQ(rows.size(), series_sizes().size() + 1);
    EXPECT_EQ(rows.back().size, "all");
    for (const csv_row& row : rows) {
        EXPECT_NE(row.verdict, "higher") << row.size;
        EXPECT_NE(row.verdict, "lower") << row.size;
        // The differences of a log with itself are symmetric about 0.
        EXPECT_NEAR(row.change, 0.0, 1e-12) << row.size;
        EXPECT_LE(row.low, 0.0) << row.size;
        EXPECT_GE(row.high, 0.0) << row.size;
    }
}

TEST_F(compare_two_logs, a_parallel_sort_thirty_percent_slower_is_lower_overall) {
    const ten_runs logs = make_ten_runs();
    write("before.txt", logs.log);
    write("after.txt", logs.log_parallel_slower);
    ASSERT_EQ(run({"--compare", "before.txt", "--csv", "after.txt"}), sortlog_done) << err_.str();
    const std::vector<csv_row> rows = rows_of(out_.str());
    ASSERT_EQ(rows.size(), series_sizes().size() + 1);
    // Every run's speedup is 1/1.3 of what it was: -23.1 %.
    const double change = 1 / 1.3 - 1;
    const csv_row& headline = rows.back();
    EXPECT_EQ(headline.size, "all");
    EXPECT_EQ(headline.verdict, "lower");
    EXPECT_EQ(headline.runs, 10);
    EXPECT_NEAR(headline.change, change, 1e-5);
    EXPECT_LT(headline.low, change);
    EXPECT_GT(headline.high, change);
    EXPECT_LT(headline.high, -default_noise_band);
    for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
        EXPECT_LT(rows[i].low, change) << rows[i].size;
        EXPECT_GT(rows[i].high, change) << rows[i].size;
        EXPECT_NE(rows[i].verdict, "higher") << rows[i].size;
    }

    // The other way round it is higher; the table shows which sort moved.
    ASSERT_EQ(run({"--compare", "after.txt", "before.txt"}), sortlog_done);
    EXPECT_NE(out_.str().find("     all    10    10 +30.0% ["), std::string::npos) << out_.str();
    EXPECT_NE(out_.str().find("   0.0% -23.1% higher"), std::string::npos) << out_.str();
}

TEST_F(compare_two_logs, one_run_against_sixty_is_too_few_for_any_interval) {
    // As synthetic_log 1 0 against synthetic_log 60 0 0.5: every speedup of
    // the log twice the baseline's, give or take a few percent.
    std::string one;
    std::string sixty;
    for (const int n : series_sizes()) one += passing_record(n, 0.5, 0.25, 2.0);
    for (int run = 0; run < 60; ++run) {
        for (const int n : series_sizes()) {
            const double parallel = 0.125 * (0.97 + 0.001 * ((run * 7 + n) % 61));
            sixty += passing_record(n, 0.5, parallel, 0.5 / parallel);
        }
    }
    write("one.txt", one);
    write("sixty.txt", sixty);
    ASSERT_EQ(run({"--compare", "one.txt", "--csv", "sixty.txt"}), sortlog_done) << err_.str();
    const std::vector<csv_row> rows = rows_of(out_.str());
    ASSERT_EQ(rows.size(), series_sizes().size() + 1);
    for (const csv_row& row : rows) {
        if (row.size == "all") continue;
        // One run has no spread of its own: no interval at a size, and no
        // verdict but too_few_runs, however many runs the other log has.
        EXPECT_EQ(row.verdict, "too_few_runs") << row.size;
        EXPECT_TRUE(std::isnan(row.low)) << row.size;
    }
    // Nor for the headline, though its change is estimated.
    EXPECT_TRUE(std::isnan(rows.back().low));
    EXPECT_EQ(rows.back().verdict, "too_few_runs");
    EXPECT_GT(rows.back().change, default_noise_band);
}

TEST_F(compare_two_logs, a_stopped_run_costs_that_run_not_a_size_of_the_headline) {
    const ten_runs logs = make_ten_runs();
    std::string stopped;
    for (int i = 0; i < 5; ++i)
        stopped += passing_record(series_sizes()[static_cast<std::size_t>(i)]);
    write("before.txt", logs.log + stopped);
    write("after.txt", logs.log_parallel_slower);
    ASSERT_EQ(run({"--compare", "before.txt", "after.txt"}), sortlog_done) << err_.str();
    EXPECT_NE(out_.str().find("\nall: each run's geometric mean over the 18 sizes,\n"),
              std::string::npos)
        << out_.str();
    EXPECT_NE(out_.str().find("     all    10    10 "), std::string::npos) << out_.str();
}

TEST_F(compare_two_logs, the_table_fits_80_columns_and_explains_too_few_runs) {
    write("one.txt", passing_record(10000, 0.5, 0.25, 2.0));
    write("two.txt",
          passing_record(10000, 0.5, 0.2, 2.5) + failure_record(tessik_failure_forms.serial, 3));
    ASSERT_EQ(run({"--compare", "one.txt", "--threads", "4", "--noise", "3", "two.txt"}),
              sortlog_done);
    const std::string text = out_.str();
    for (const char* expected :
         {"Speedup in 'two.txt' against the baseline 'one.txt'\n",
          "p: two-sided Welch test, Holm-adjusted over the 1 sizes (information)\n",
          "verdict: from that interval against the noise band \u00B13.0%\n",
          "\nbaseline: ideal 4: --threads\nlog: ideal 4: --threads\n\n",
          "    size  base   log fails change [95% interval]    p Holm   seq.   par. verdict\n",
          "   10000     1     1   0/0 +25.0% -                      -   0.0% -20.0% too_few_runs\n",
          "   15000     0     0   0/1      - -                      -      -      - too_few_runs\n",
          "\n18 sizes: 18 too_few_runs\n",
          "failed trials: baseline 0, log 1 (fails: per size, base/log)\n"}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    }
    const std::string too_few =
        "too_few_runs: an interval at 95% needs this many passing runs at the size: 2 in\n"
        "  each log\n";
    EXPECT_NE(text.find(too_few), std::string::npos) << text;

    // Long logs and wide changes still fit: every line of the table.
    log_comparison wide;
    size_comparison c;
    c.size = 9852435;
    c.baseline_runs = 10000;
    c.runs = 10000;
    c.change = -0.999;
    c.change_interval = interval{-0.999, -0.995};
    c.p_value = 1e-9;
    c.p_holm = 0.0123;
    c.sequential_change = -0.999;
    c.parallel_change = 0.999;
    c.outcome = verdict::within_noise;
    wide.sizes.assign(18, c);
    wide.headline = c;
    wide.family = 18;
    wide.size_confidence = simultaneous_confidence(18);
    // Every line, the header's ideal too, whichever it is: the unknown one
    // says the most.
    for (const ideal_speedup& ideal : {ideal_speedup{2, false}, ideal_speedup{0, false}}) {
        std::ostringstream out;
        wide.baseline_ideal = ideal;
        wide.log_ideal = ideal;
        write_comparison_text(out, wide, "baseline.txt", "log.txt");
        EXPECT_NE(unwrapped(out.str()).find("\nlog: " + ideal_statement(ideal) + '\n'),
                  std::string::npos);
        std::istringstream lines(out.str());
        int table_lines = 0;
        for (std::string line; std::getline(lines, line);) {
            const auto characters = std::count_if(line.begin(), line.end(), [](char b) {
                return (static_cast<unsigned char>(b) & 0xC0) != 0x80;
            });
            // Only the unknown ideal's statement, the same as the table of one log's, is longer.
            if (line.find(": ideal unknown") == std::string::npos) {
                EXPECT_LE(characters, 80) << line;
            }
            if (line.rfind(" 9852435", 0) == 0 || line.rfind("     all", 0) == 0 ||
                line.rfind("    size", 0) == 0 || line.rfind("         ", 0) == 0) {
                ++table_lines;
            }
        }
        EXPECT_EQ(table_lines, 2 + 18 + 1);
    }
}

// The change found 4 times in 5 differs down and up in percent: both are
// said. The headline's p sits under "p Holm" but is its own test's: marked.
TEST(comparison_text, gives_the_detectable_drop_and_rise_and_marks_the_headline_p) {
    log_comparison comparison;
    size_comparison c;
    c.size = 10000;
    c.baseline_runs = c.runs = 10;
    c.change = 0.01;
    c.change_interval = interval{-0.01, 0.03};
    c.p_value = 0.5;
    c.p_holm = 0.75;
    c.outcome = verdict::inconclusive;
    comparison.sizes.assign(1, c);
    comparison.sizes_compared = comparison.family = 1;
    comparison.headline = c;
    comparison.headline.p_value = 0.0123;
    comparison.headline_sizes = {10000};
    comparison.detectable_drop = 0.107;
    comparison.detectable_rise = 0.12;
    comparison.largest_detectable_drop = 0.3;
    comparison.largest_detectable_rise = 0.43;
    comparison.least_sensitive_size = 22500;
    comparison.seen_spread = std::numeric_limits<double>::quiet_NaN();
    std::ostringstream out;
    write_comparison_text(out, comparison, "baseline.txt", "log.txt");
    const std::string text = out.str();
    for (const char* expected :
         {"\na change at a size is found 4 times in 5: a drop from -10.7%, a rise from +12.0%\n"
          "(at size 22500: a drop from -30.0%, a rise from +43.0%)\n",
          "  0.7500 ", "  0.0123\u2020 ", "\n\u2020: all's p, its own test's, not adjusted\n"}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    }
}

TEST(comparison_text, keeps_every_column_aligned_whatever_the_width_of_a_value) {
    // A wide interval, an infinite change (a hand-edited speedup of 0) and
    // an empty row: the verdicts still start in one column, and an infinite
    // value shows as "-", as every missing value does.
    log_comparison comparison;
    size_comparison narrow;
    narrow.size = 10000;
    narrow.baseline_runs = 10;
    narrow.runs = 10;
    narrow.change = -0.01;
    narrow.change_interval = interval{-0.015, 0.01};
    narrow.p_value = narrow.p_holm = 0.5;
    narrow.outcome = verdict::unchanged;
    size_comparison wide = narrow;
    wide.size = 15000;
    wide.change = 0.514;
    wide.change_interval = interval{-0.368, 2.939};
    wide.outcome = verdict::inconclusive;
    size_comparison infinite = narrow;
    infinite.size = 22500;
    infinite.change = std::numeric_limits<double>::infinity();
    infinite.change_interval = interval{0.5, std::numeric_limits<double>::infinity()};
    infinite.parallel_change = -std::numeric_limits<double>::infinity();
    infinite.parallel_change_interval =
        interval{-std::numeric_limits<double>::infinity(), -0.5};
    infinite.outcome = verdict::higher;
    infinite.noisy = true;
    comparison.sizes = {narrow, wide, infinite};
    comparison.headline = narrow;
    comparison.baseline_suspects = {30, 180};
    std::ostringstream out;
    write_comparison_text(out, comparison, "a.txt", "b.txt");
    std::istringstream lines(out.str());
    std::vector<std::size_t> verdict_columns;
    for (std::string line; std::getline(lines, line);) {
        for (const char* v : {"unchanged", "inconclusive", "higher", "verdict"}) {
            const std::size_t at = line.find(std::string(" ") + v);
            if (at != std::string::npos && line.find("  ") != std::string::npos) {
                // In characters: a mark may take more than one byte.
                verdict_columns.push_back(static_cast<std::size_t>(
                    std::count_if(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(at),
                                  [](char b) { return (static_cast<unsigned char>(b) & 0xC0) != 0x80; })));
                break;
            }
        }
    }
    ASSERT_EQ(verdict_columns.size(), 5u) << out.str();  // the header, 3 sizes, all
    for (const std::size_t at : verdict_columns) EXPECT_EQ(at, verdict_columns[0]) << out.str();
    EXPECT_NE(out.str().find("   15000    10    10 +51.4% [-36.8%, +293.9%]"), std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("   22500    10    10      - [+50.0%, -]"), std::string::npos)
        << out.str();
    EXPECT_EQ(out.str().find("inf%"), std::string::npos) << out.str();
    // The noisy verdict is marked, and the mark explained.
    EXPECT_NE(out.str().find(" higher*\n"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("\n*: the baseline has over 10 % suspect entries: the verdict stands "
                             "on noisy\n  measurements\n"),
              std::string::npos)
        << out.str();
}

// A log of runs whose speedups are about this, a little apart.
std::string runs_at_speedup(int runs, double speedup) {
    std::string text;
    for (int r = 0; r < runs; ++r) {
        for (const int n : series_sizes()) {
            const double s = speedup * (0.97 + 0.006 * ((r * 7 + n) % 11));
            text += passing_record(n, 0.5, 0.5 / s, s);
        }
    }
    return text;
}

TEST_F(compare_two_logs, a_log_of_a_machine_with_more_threads_gets_its_own_ideal) {
    // A log from a machine with four times this one's CPUs against one made
    // here: by default its speedups exceed this machine's ideal, which does
    // not fit it. It is said to look like a log of more threads, not of a
    // busy machine, and none of its entries is suspect for that.
    const unsigned here = default_ideal().threads;
    if (here == 0) GTEST_SKIP() << "this machine does not tell its CPUs";
    write("here.txt", runs_at_speedup(10, 0.9 * here));
    write("larger.txt", runs_at_speedup(10, 3.2 * here));
    for (const bool exclude : {false, true}) {
        std::vector<std::string> arguments{"--compare", "here.txt", "larger.txt"};
        if (exclude) arguments.emplace_back("--exclude-suspect");
        ASSERT_EQ(run(arguments), sortlog_done) << err_.str();
        const std::string text = out_.str();
        EXPECT_NE(text.find("\nlog: ideal " + std::to_string(here) +
                            ": the CPUs this process may run on (most speedups exceed it)\n"
                            "the log looks like one from a machine with more threads, not a "
                            "busy one:\nno entry is suspect for being above the ideal; give its "
                            "threads with --threads N\n"),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find("\nbaseline: ideal " + std::to_string(here) +
                            ": the CPUs this process may run on\n"),
                  std::string::npos);
        EXPECT_EQ(text.find("busy machine"), std::string::npos) << text;
        EXPECT_NE(text.find("\nlog: 0 of 180 entries (0.0 %) are suspect\n"), std::string::npos);
        // Every size and the headline find the larger machine's speedup higher.
        EXPECT_NE(text.find("18 sizes: 18 higher\n"), std::string::npos) << text;
        EXPECT_NE(text.find("\n     all    10    10 "), std::string::npos) << text;
    }

    // Given each log's ideal, the log fits it; the baseline keeps its own.
    const std::string larger = std::to_string(4 * here);
    ASSERT_EQ(run({"--compare", "here.txt", "--threads", larger, "--baseline-threads",
                   std::to_string(here), "--csv", "larger.txt"}),
              sortlog_done);
    const std::vector<csv_row> rows = rows_of(out_.str());
    ASSERT_EQ(rows.size(), series_sizes().size() + 1);
    EXPECT_NE(out_.str().find("," + std::to_string(here) + ',' + larger + ','),
              std::string::npos)
        << out_.str();
    for (const csv_row& row : rows) EXPECT_EQ(row.verdict, "higher") << row.size;

    // One ideal for both, the baseline's, makes the larger machine's every
    // entry suspect: that is what --baseline-threads is for.
    ASSERT_EQ(run({"--compare", "here.txt", "--threads", std::to_string(here), "larger.txt"}),
              sortlog_done);
    EXPECT_NE(out_.str().find("log: 180 of 180 entries (100.0 %) are suspect"), std::string::npos)
        << out_.str();
}

TEST_F(compare_two_logs, names_a_windows_log_against_one_with_lf_and_shows_failures) {
    const std::string runs = runs_at_speedup(6, 1.5);
    write("windows.txt", with_crlf(runs));
    // A seventh run whose parallel sort failed at 15000.
    std::string failed_run = passing_record(10000) + failure_record(tessik_failure_forms.parallel, 5);
    for (std::size_t i = 2; i < series_sizes().size(); ++i) {
        failed_run += passing_record(series_sizes()[i]);
    }
    write("linux.txt", runs + failed_run);
    write("also_windows.txt", with_crlf(runs));
    ASSERT_EQ(run({"--compare", "windows.txt", "--svg", "c.svg", "linux.txt"}), sortlog_done)
        << err_.str();
    const std::string note =
        "'windows.txt' was written on Windows (CR LF line ends),\nwhose rand() gives 15-bit "
        "values: the two logs sorted different data";
    EXPECT_NE(out_.str().find('\n' + note), std::string::npos) << out_.str();
    // The failure: in its size's row, in the totals, in the CSV and the chart.
    EXPECT_NE(out_.str().find("\n   10000     6     7   0/0 "), std::string::npos) << out_.str();
    EXPECT_NE(out_.str().find("\n   15000     6     6   0/1 "), std::string::npos) << out_.str();
    EXPECT_NE(out_.str().find("\nfailed trials: baseline 0, log 1"), std::string::npos);
    const std::string svg = read("c.svg");
    EXPECT_NE(svg.find(">failed trials: baseline 0, log 1<"), std::string::npos);
    EXPECT_NE(svg.find(">baseline written on Windows<"), std::string::npos) << svg;
    ASSERT_EQ(run({"--compare", "windows.txt", "--csv", "linux.txt"}), sortlog_done);
    EXPECT_NE(out_.str().find("\n15000,6,"), std::string::npos);
    EXPECT_NE(out_.str().find(",0,1,0.997222,"), std::string::npos) << out_.str();
    EXPECT_NE(out_.str().find("\nall,6,"), std::string::npos);

    // Both from Windows, or both not: the same data, nothing to say.
    for (const char* other : {"also_windows.txt", "windows.txt"}) {
        ASSERT_EQ(run({"--compare", "windows.txt", other}), sortlog_done);
        EXPECT_EQ(out_.str().find("written on Windows"), std::string::npos) << other;
    }
    ASSERT_EQ(run({"--compare", "linux.txt", "windows.txt"}), sortlog_done);
    EXPECT_NE(out_.str().find('\n' + note), std::string::npos) << out_.str();
}

TEST_F(compare_two_logs, an_unreadable_baseline_is_named_as_the_baseline) {
    write("log.txt", passing_record(10000));
    write("empty.txt", "");
    EXPECT_EQ(run({"--compare", "missing.txt", "log.txt"}), sortlog_file_error);
    EXPECT_EQ(err_.str(),
              "sortlog: cannot read the baseline 'missing.txt': No such file or directory\n");
    EXPECT_EQ(run({"--compare", "empty.txt", "log.txt"}), sortlog_no_records);
    EXPECT_EQ(err_.str(), "sortlog: the baseline 'empty.txt' holds no log record\n");
    EXPECT_EQ(run({"--compare", "log.txt", "missing.txt"}), sortlog_file_error);
    EXPECT_EQ(err_.str(), "sortlog: cannot read 'missing.txt': No such file or directory\n");
}

}  // namespace
