// BlockType: the shapes a building item places, by their member names. Block templates are
// named "Block" + the member name ("Blocks/Blockx2x1x"); the placement code (BuildManager)
// re-exports this enumeration as BuildManager::BlockType, so items, placement and map saves
// share one set of values.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace game {

enum class BlockType : int {
    x1x2x = 0,
    x2x1x = 1,
    x2x1x2x = 2,
    x2x2x = 3,
    x4x2x = 4,
    x4x1x2x = 5,
    x4x1x = 6,
    x4x1x4x = 7,
    Door = 8,
    Sign = 9,
};

inline constexpr int kBlockTypeCount = 10;

inline constexpr std::array<std::string_view, kBlockTypeCount> kBlockTypeNames = {
    "x1x2x", "x2x1x", "x2x1x2x", "x2x2x", "x4x2x", "x4x1x2x", "x4x1x", "x4x1x4x", "Door", "Sign",
};

// The member name ("x2x1x", "Door"); "" for a value outside the enumeration.
constexpr std::string_view BlockTypeName(BlockType type) {
    const int v = static_cast<int>(type);
    return v >= 0 && v < kBlockTypeCount ? kBlockTypeNames[static_cast<std::size_t>(v)] : std::string_view{};
}

// The member with that exact name, or nothing.
constexpr std::optional<BlockType> BlockTypeFromName(std::string_view name) {
    for (int i = 0; i < kBlockTypeCount; ++i)
        if (kBlockTypeNames[static_cast<std::size_t>(i)] == name) return static_cast<BlockType>(i);
    return std::nullopt;
}

}  // namespace game
