// WeightedRandom: choosing an index with probabilities proportional to weights.
#pragma once

#include <vector>

namespace Kelmo::Utility {

class WeightedRandom {
public:
    // Cumulative shares: lookups[i] = weights[i] / Σweights + lookups[i − 1].
    static std::vector<float> CalcLookups(const std::vector<float>& weights);
    // The index of the share needle falls in (see the framework's rule for exact hits).
    static int BinarySearch(float needle, const std::vector<float>& lookups);
    // −1 for no weights.
    static int RandomW(const std::vector<float>& weights);
    static int PrecalculatedRandomW(const std::vector<float>& lookups);
};

}  // namespace Kelmo::Utility
