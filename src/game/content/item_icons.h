// Item icons, rendered from data: blocks as a cube faced with their material texture, every
// other item as its pictogram (assets/items/pictograms.json) in the colour of its icon recipe,
// with the recipe's label in the corner. 64x64 RGBA on a clear background, point filtered.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "engine/core/image.h"
#include "game/content/shape_list.h"
#include "game/items/item_catalogue.h"

namespace game {

inline constexpr int kItemIconSize = 64;

struct PictogramTable {
    std::map<std::string, ShapeList, std::less<>> pictograms;
    std::string error;  // empty when the table was read completely

    bool ok() const { return error.empty(); }
    const ShapeList* Find(std::string_view shape) const;
};

// Reads a pictogram table; malformed text gives an empty table and an error, never throws.
PictogramTable ParsePictogramTable(std::string_view json_text);
// The table compiled into the game, parsed on first use (thread-safe).
const PictogramTable& BuiltInPictograms();

// A cube seen from above at an angle, its three visible faces showing `texture` (lit from
// above). An empty texture gives a plain grey cube.
engine::Image RenderBlockIcon(const engine::Image& texture, std::string name = {});

// A pictogram in the recipe's colour, outlined, with the recipe's label in the lower right.
// A shape the table lacks draws a crate with the label (or the name's first letters).
engine::Image RenderPictogramIcon(const ItemIconRecipe& recipe, std::string name = {},
                                  const PictogramTable& table = BuiltInPictograms());

// The icon of a catalogue entry; `block_texture` is the material texture of a block (ignored
// for other types, may be null).
engine::Image RenderItemIcon(const CatalogueEntry& entry, const engine::Image* block_texture);

}  // namespace game
