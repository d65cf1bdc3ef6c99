#include "libsortlog/stats/selection.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "libsortlog/stats/descriptive.h"
#include "libsortlog/stats/intervals.h"
#include "libsortlog/stats/sample.h"

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

// Values with many ties and both infinities, as the speedups and times of a
// hand-edited log can be.
std::vector<double> values_of(std::size_t n, std::mt19937& random) {
    std::vector<double> values;
    for (std::size_t i = 0; i < n; ++i) {
        const auto pick = random() % 12;
        values.push_back(pick == 0 ? inf : pick == 1 ? -inf : static_cast<double>(pick % 5));
    }
    return values;
}

bool same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

TEST(select_ranks, puts_each_rank_given_where_a_sort_would) {
    std::mt19937 random(3);
    for (std::size_t n = 0; n < 40; ++n) {
        const std::vector<double> values = values_of(n, random);
        std::vector<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        // Out of order, twice over, and past the end.
        const std::vector<std::size_t> ranks{n / 2, 0, n / 2, n + 3, n > 0 ? n - 1 : 0, n / 3 + 1};
        std::vector<double> selected = values;
        select_ranks(selected, ranks);
        for (const std::size_t r : ranks) {
            if (r < n) {
                EXPECT_EQ(selected[r], sorted[r]) << "n " << n << ", rank " << r;
            }
        }
    }
    std::vector<double> with_nan{1.0, std::nan(""), 2.0};
    EXPECT_THROW(select_ranks(with_nan, {1}), std::invalid_argument);
}

// Each statistic read at its selected ranks is the sorted sample's to the bit.
TEST(select_ranks, gives_the_medians_quartiles_and_intervals_of_a_sort) {
    std::mt19937 random(5);
    for (std::size_t n = 0; n < 60; ++n) {
        std::vector<double> values = values_of(n, random);
        for (double& v : values) v += static_cast<double>(random() % 1000) / 7;
        const sample sorted(values);
        EXPECT_TRUE(same(median_by_selection(values), median(sorted))) << n;

        const std::size_t k = median_interval_rank(n);
        std::vector<std::size_t> ranks = quartile_ranks(n);
        for (const std::size_t r : median_interval_ranks(n, k)) ranks.push_back(r);
        std::vector<double> selected = values;
        select_ranks(selected, ranks);
        const quartiles expected = quartiles_of(sorted);
        const quartiles q = quartiles_of_selected(selected);
        EXPECT_TRUE(same(q.min, expected.min) && same(q.lower, expected.lower) &&
                    same(q.median, expected.median) && same(q.upper, expected.upper) &&
                    same(q.max, expected.max))
            << n;
        const auto interval = median_interval_of_selected(selected, k);
        const auto expected_interval = median_interval(sorted);
        ASSERT_EQ(interval.has_value(), expected_interval.has_value()) << n;
        if (interval) {
            EXPECT_EQ(interval->low, expected_interval->low) << n;
            EXPECT_EQ(interval->high, expected_interval->high) << n;
        }
    }
}

// Values made again on each pass find what a sort finds, also where there
// are too many to hold and the passes narrow them by bins first: spread over
// many powers of two, crowded into one bin, all equal, of both signs with
// infinities.
TEST(values_at_ranks, finds_each_rank_a_sort_puts_there) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const std::vector<std::vector<double>> cases = [&] {
        std::vector<std::vector<double>> made(5);
        for (std::size_t i = 0; i < 40000; ++i) {
            made[0].push_back(std::ldexp(unit(random), static_cast<int>(random() % 40) - 20));
            // Within one 4096th of a power of two, and ties among them.
            made[1].push_back(1.0 + std::ldexp(static_cast<double>(random() % 5000), -52));
            made[2].push_back(0.25);
            const double v = values_of(1, random)[0] - 2;
            made[3].push_back(i % 2 == 0 ? v : -unit(random));
        }
        made[4] = {3.0, -0.0, 0.0, 1.5};  // few: one pass holds them all
        return made;
    }();
    for (std::size_t c = 0; c < cases.size(); ++c) {
        const std::vector<double>& values = cases[c];
        const value_passes passes = [&values](const std::function<void(double)>& take) {
            for (const double v : values) take(v);
        };
        std::vector<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t n = values.size();
        const std::vector<std::size_t> ranks{n / 2, n - 1, 0, n / 2 - 1, n / 3, n / 2};
        const std::vector<double> found = values_at_ranks(passes, n, ranks);
        ASSERT_EQ(found.size(), ranks.size());
        for (std::size_t i = 0; i < ranks.size(); ++i) {
            EXPECT_EQ(found[i], sorted[ranks[i]]) << "case " << c << ", rank " << ranks[i];
        }
        EXPECT_TRUE(same(median_in_passes(passes), median(sample(values)))) << "case " << c;
    }
    EXPECT_TRUE(std::isnan(median_in_passes([](const std::function<void(double)>&) {})));
    const value_passes with_nan = [](const std::function<void(double)>& take) {
        for (std::size_t i = 0; i < 20000; ++i) take(i == 9000 ? std::nan("") : 1.0);
    };
    EXPECT_THROW(values_at_ranks(with_nan, 20000, {5}), std::invalid_argument);
    EXPECT_THROW(values_at_ranks(with_nan, 20000, {20000}), std::out_of_range);
}

}  // namespace
