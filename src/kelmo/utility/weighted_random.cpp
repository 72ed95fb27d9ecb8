/*
 * Turns weights into a table of running shares and searches it with a uniform random draw. RandomW
 * rebuilds the table on each call; PrecalculatedRandomW takes one the caller kept from
 * CalcLookups.
 */
#include "kelmo/utility/weighted_random.h"

#include <numeric>

#include "math/random.h"

namespace Kelmo::Utility {

std::vector<float> WeightedRandom::CalcLookups(const std::vector<float>& weights) {
    const float total = std::accumulate(weights.begin(), weights.end(), 0.0f);
    std::vector<float> lookups(weights.size());
    // Weights 1, 1, 2 give 0.25, 0.5, 1. A zero total gives all zeros instead of dividing by it.
    for (std::size_t i = 0; i < weights.size(); ++i)
        lookups[i] = (total != 0 ? weights[i] / total : 0.0f) + (i > 0 ? lookups[i - 1] : 0.0f);
    return lookups;
}

int WeightedRandom::BinarySearch(float needle, const std::vector<float>& lookups) {
    const int count = static_cast<int>(lookups.size());
    if (count < 2) return 0;
    int lo = 0, hi = count - 1, mid = 0;
    while (lo < hi) {
        mid = (lo + hi) / 2;
        const float v = lookups[static_cast<std::size_t>(mid)];
        if (v < needle) {
            lo = mid + 1;
        } else if (needle < v) {
            hi = mid - 1;
        } else {
            return mid;
        }
    }
    int result = mid;
    // With that table, needle 0.3 ends at lo = hi = 0 and exceeds 0.25, so the result is 1.
    if (lo == hi) result = lo + (needle > lookups[static_cast<std::size_t>(lo)] ? 1 : 0);
    // Rounding can leave the last share below the needle; the cap keeps the index in range.
    return result > count - 1 ? count - 1 : result;
}

int WeightedRandom::RandomW(const std::vector<float>& weights) { return PrecalculatedRandomW(CalcLookups(weights)); }

int WeightedRandom::PrecalculatedRandomW(const std::vector<float>& lookups) {
    if (lookups.empty()) return -1;
    return BinarySearch(math::DefaultRandom().Value(), lookups);
}

}  // namespace Kelmo::Utility
