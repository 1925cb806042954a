#pragma once

#include <cstdint>

// The whole numbers from `low` to `high`, both included, counted rather
// than walked: the multiples of a grid step whose lines fall inside a view
// or a picture's panel. None when an end is not finite, when there are more
// than `most`, or when they lie beyond 2^53, where neighbouring whole
// numbers are one double and counting on would never end (a view zoomed in
// on a bone at 1e15).
struct WholeNumbers {
    double first;
    std::int64_t count;
};
WholeNumbers WholeNumbersBetween(double low, double high, std::int64_t most);
