// FNV-1a hashes: tiny, fast and the same on every platform, so they suit seeds, cache keys and
// state fingerprints that must match across machines. Not for anything an attacker chooses.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace math {

constexpr std::uint32_t Fnv1a32(std::span<const std::uint8_t> bytes) {
    std::uint32_t h = 2166136261u;
    for (std::uint8_t b : bytes) {
        h ^= b;
        h *= 16777619u;
    }
    return h;
}

constexpr std::uint64_t Fnv1a64(std::span<const std::uint8_t> bytes) {
    std::uint64_t h = 14695981039346656037ull;
    for (std::uint8_t b : bytes) {
        h ^= b;
        h *= 1099511628211ull;
    }
    return h;
}

inline std::uint32_t Fnv1a32(std::string_view text) {
    return Fnv1a32({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

inline std::uint64_t Fnv1a64(std::string_view text) {
    return Fnv1a64({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

}  // namespace math
