#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

// The values a statistic is taken of, checked once, here, rather than by
// each statistic: NaN has no place in an order, so a sample refuses it.
// Infinities have one and stay: a time of 0 in a hand-edited log makes an
// infinite speedup, and a speedup of 0 a logarithm of -inf.
//
// The values are held sorted, as every order statistic wants them, so that
// one sample serves the median, the quartiles and the intervals with one
// sort. The moments (descriptive.h) take the values in their own order,
// in which their sums are rounded.
class sample {
public:
    sample() = default;
    // Implicit, so that any list of values passes this door on its way to
    // a statistic. Throws std::invalid_argument on NaN.
    sample(std::vector<double> values);
    sample(std::initializer_list<double> values);

    // The numbers among the values, for lists in which NaN stands for no
    // value at all (a size no run passed).
    static sample numbers_among(std::vector<double> values);

    const std::vector<double>& sorted() const { return sorted_; }
    std::size_t size() const { return sorted_.size(); }
    bool empty() const { return sorted_.empty(); }
    double operator[](std::size_t i) const { return sorted_[i]; }

private:
    std::vector<double> sorted_;
};
