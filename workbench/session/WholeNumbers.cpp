/*
 * Counts the whole numbers in a range without walking them: ceil and floor give the ends, and the
 * count is their difference plus one.
 */
#include "WholeNumbers.h"

#include <cmath>

WholeNumbers WholeNumbersBetween(double low, double high, std::int64_t most)
{
    constexpr double kLastExactStep = 9007199254740992.0;  // 2^53: beyond it, k + 1 may equal k
    const double first = std::ceil(low), last = std::floor(high);
    const bool countable = std::fabs(first) < kLastExactStep && std::fabs(last) < kLastExactStep && first <= last;
    // For example, 0.5 to 3.2 gives first 1 and last 3, so the count is 3.
    if (!countable || last - first >= static_cast<double>(most))
        return {0.0, 0};
    return {first, static_cast<std::int64_t>(last - first) + 1};
}
