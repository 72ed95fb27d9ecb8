// Block material textures, generated from the recipes of material_recipe.h. Every block
// material number 0..108 has one: a 64x64 RGBA image, point filtered (the blocky look) and
// repeating, the same bytes on every run and platform because all randomness is seeded by the
// material's number.
//
// Pattern kinds (a recipe's "pattern"), each reading its own parameters:
//   noise, gradient, solid, checker, stripes, bricks, tiles, basket, planks, bark, birch, rings,
//   cells, shingles, ornament, squares, glass, speckles, spots, fringe, flowers, water, lava,
//   metal, corrugated, leaves, bookshelf, camo, bars, ladder, web, reeds, cactus, bitmap, empty.
// Details any pattern may add: "cracks", "speckle", "pebbles", "bands", "ripples", "border";
// then "layers" and "overlay" are drawn, then "grain" (brightness jitter) and "alpha".
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/image.h"
#include "game/content/material_recipe.h"

namespace game {

inline constexpr int kBlockMaterialCount = 109;  // numbers 0..108
inline constexpr int kMaterialTextureSize = 64;

// The texture of a recipe, named after it. An unknown pattern kind gives a magenta and black
// checker, so a typo in the table shows in the game rather than vanishing.
engine::Image GenerateMaterialTexture(const MaterialRecipe& recipe);

// The texture of a material number of the built-in table; an empty image for a number the
// table does not have.
engine::Image GenerateMaterialTexture(int number);

bool IsMaterialPattern(std::string_view kind);
// Every pattern kind, in no particular order.
std::vector<std::string_view> MaterialPatternKinds();

}  // namespace game
