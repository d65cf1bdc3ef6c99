/*
 * Grows the sizes from 10000 by half each step (15000, 22500, ...); the do-while keeps the first
 * size even if it is at or above the limit.
 */
#include "common/series.h"

namespace {

constexpr int first_size = 10000;
constexpr int size_limit = 10000000;

}  // namespace

std::vector<int> series_sizes() {
    std::vector<int> sizes;
    int n = first_size;
    do {
        sizes.push_back(n);
        n = n + n / 2;
    } while (n < size_limit);
    return sizes;
}
