#include "libsortlog/stats/selection.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>

void select_ranks(std::vector<double>& values, std::vector<std::size_t> ranks) {
    if (std::any_of(values.begin(), values.end(), [](double v) { return std::isnan(v); })) {
        throw std::invalid_argument("a selection among values with NaN among them");
    }
    std::sort(ranks.begin(), ranks.end());
    // Each selection leaves the ranks before it in place and everything past
    // it no smaller, so the next one needs to look only there.
    auto from = values.begin();
    for (const std::size_t rank : ranks) {
        if (rank >= values.size()) break;
        const auto nth = values.begin() + static_cast<std::ptrdiff_t>(rank);
        if (nth < from) continue;  // a rank given twice
        std::nth_element(from, nth, values.end());
        from = nth + 1;
    }
}

namespace {

constexpr std::uint64_t sign_bit = std::uint64_t{1} << 63;

// A key whose unsigned order is the values' order: a negative value's bits
// turned over, a positive one's above them. -0 comes just below +0.
std::uint64_t order_key(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return (bits & sign_bit) != 0 ? ~bits : bits | sign_bit;
}

double value_of_key(std::uint64_t key) {
    const std::uint64_t bits = (key & sign_bit) != 0 ? key & ~sign_bit : ~key;
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Each pass sorts the values of the keys' next bits into this many bins: a
// histogram small beside the values. The first pass splits them by sign and
// exponent, the second each power of two into 4096 parts.
constexpr int digit_bits = 12;
// Values held at once to select among, at most, once the bins narrowed them.
constexpr std::size_t few_enough = std::size_t{1} << 14;

// The values whose keys start with prefix (its top `fixed` bits): `below` of
// the values lie under them, `within` among them.
struct key_range {
    std::uint64_t prefix = 0;
    int fixed = 0;
    std::size_t below = 0;
    std::size_t within = 0;

    bool holds(std::uint64_t key) const { return fixed == 0 || key >> (64 - fixed) == prefix; }
};

void refuse_nan(double value) {
    if (std::isnan(value)) {
        throw std::invalid_argument("a selection among values with NaN among them");
    }
}

// Narrows the range to the bin of its next bits that holds the rank.
void narrow(const value_passes& values, std::size_t rank, key_range& range) {
    const int digit = std::min(digit_bits, 64 - range.fixed);
    std::vector<std::size_t> bins(std::size_t{1} << digit, 0);
    values([&](double value) {
        refuse_nan(value);
        const std::uint64_t key = order_key(value);
        if (range.holds(key)) ++bins[static_cast<std::size_t>((key << range.fixed) >> (64 - digit))];
    });
    std::size_t bin = 0;
    while (range.below + bins[bin] <= rank) range.below += bins[bin++];
    range.within = bins[bin];
    range.prefix = (range.fixed == 0 ? 0 : range.prefix << digit) | bin;
    range.fixed += digit;
}

}  // namespace

std::vector<double> values_at_ranks(const value_passes& values, std::size_t count,
                                    const std::vector<std::size_t>& ranks) {
    std::vector<std::size_t> order(ranks.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&ranks](std::size_t a, std::size_t b) { return ranks[a] < ranks[b]; });
    std::vector<double> found(ranks.size());
    // The values of the last range held, selected up to `from` as select_ranks does.
    std::vector<double> near;
    std::size_t near_below = 0;
    std::size_t from = 0;
    for (const std::size_t i : order) {
        const std::size_t rank = ranks[i];
        if (rank >= count) throw std::out_of_range("a rank past the values");
        if (near.empty() || rank < near_below || rank - near_below >= near.size()) {
            key_range range;
            range.within = count;
            while (range.within > few_enough && range.fixed < 64) narrow(values, rank, range);
            if (range.fixed == 64) {
                // One key, so one value, however many hold it.
                found[i] = value_of_key(range.prefix);
                continue;
            }
            near.clear();
            near.reserve(range.within);
            values([&](double value) {
                refuse_nan(value);
                if (range.holds(order_key(value))) near.push_back(value);
            });
            near_below = range.below;
            from = 0;
        }
        const std::size_t nth = rank - near_below;
        if (nth >= from) {
            std::nth_element(near.begin() + static_cast<std::ptrdiff_t>(from),
                             near.begin() + static_cast<std::ptrdiff_t>(nth), near.end());
            from = nth + 1;
        }
        found[i] = near[nth];
    }
    return found;
}
