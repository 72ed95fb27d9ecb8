// Block material textures, generated from the recipes of material_recipe.h. Every block
// material number 0..108 has one: a 64x64 RGBA image, point filtered (the blocky look) and
// repeating, the same bytes on every run and platform because all randomness is seeded by the
// material's number.
//
// Pattern kinds (a recipe's "pattern") and the parameters they read ("colors" is the palette):
//   noise       value noise mapped onto the colours: scale (cells), octaves, contrast, step (pixel size)
//   gradient    the colours top to bottom             solid  colors[0]; grid, line (grid lines)
//   checker     size                                  stripes  width, angle (0, 45, 90, 135)
//   bricks      w, h, gap, offset (row shift), mortar, vary, rough, bevel; tiles: the same unshifted,
//               mode "checker" alternates the colours
//   basket      cell, boards, seam (basket-weave parquet)
//   planks      boards, vertical, seam, streak (grain), vary, nails
//   bark, birch (marks), rings (spacing, bark: a log's cut end)
//   cells       Voronoi stones: count, edge, edge_color, round, rough, ramp (rim to middle), glow
//   shingles    w, h, tip (round, pointed, flat), rim
//   ornament    variant argyle, chevron (band), circles (ring), stars, polka (dot), crosses, scales; size
//   squares     variant concentric, quarters, diamond, grid (small), frame, cross; size, step
//   glass       colours frame, pane, shine; frame (width), panes (per side)
//   speckles    clusters, size, step, shadow (on clear)     spots  count, min, max, shine (on clear)
//   fringe      depth, jag (a band hanging from the top)   flowers  count, center, stem (on clear)
//   water       period, foam       lava  warp, contrast    metal  colours base, dark, light; panel, rivets, tread
//   corrugated  slat               leaves  holes, hole_color   bookshelf  books (colours), back
//   camo        scale, threshold   bars  spacing, width, cross   ladder, web (spokes), reeds (stalks)
//   cactus      rib, spine         bitmap  pixels (rows of characters), key ({char: colour}), vary
//   empty       nothing (for layers that only carry details or an overlay)
// Details any pattern may add: "cracks" (crack), "speckle" (speckle_step, speckle_colors),
// "pebbles" (pebble_colors), "bands" (band_amp, band_contrast), "ripples" (ripple_period);
// then "layers" and "overlay" are drawn, then "border" (border_color), "grain" (brightness
// jitter, grain_step) and "alpha". Sizes are clamped to workable ranges, never trusted.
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
