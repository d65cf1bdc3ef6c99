#pragma once

#include <vector>

// The trial sizes in order: 10000 growing by half (integer division) while
// below ten million, 18 sizes.
std::vector<int> series_sizes();
