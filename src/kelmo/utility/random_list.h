// RandomList<T>: a list that hands out its elements in a shuffled order, one per Get(), cycling;
// it shuffles again only after ForceShuffle() or when its size changed by more than one.
#pragma once

#include <cstdlib>
#include <optional>
#include <vector>

#include "kelmo/utility/utils.h"

namespace Kelmo::Utility {

template <class T>
class RandomList : public std::vector<T> {
public:
    RandomList() = default;
    explicit RandomList(std::size_t capacity) { this->reserve(capacity); }
    explicit RandomList(std::vector<T> source) : std::vector<T>(std::move(source)) {}

    // The next element; nullopt for an empty list. The first after a shuffle is the one at
    // position 1.
    std::optional<T> Get() {
        const int count = static_cast<int>(this->size());
        if (count == 0) return std::nullopt;
        if (std::abs(last_shuffled - count) > 1) {
            Utils::ShuffleThis(static_cast<std::vector<T>&>(*this));
            last_shuffled = count;
            index = 0;
        }
        index = (index + 1) % count;
        return (*this)[static_cast<std::size_t>(index)];
    }
    void ForceShuffle() { last_shuffled = -3; }

    int index = 0;

private:
    int last_shuffled = -3;
};

}  // namespace Kelmo::Utility
