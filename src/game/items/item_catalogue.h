// The item catalogue as data: the table assets/items/catalogue.json (compiled into the game)
// parsed into entries, in catalogue order. ItemDatabase turns the entries into Items; the icon
// renderer reads their icon recipes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/items/item.h"
#include "math/color.h"

namespace game {

// How an item's icon is drawn: a pictogram of assets/items/pictograms.json in a colour, with a
// short label telling variants of one pictogram apart. Blocks have none (their icon is a cube
// of their material).
struct ItemIconRecipe {
    std::string shape;
    math::Color color = math::Color::White();
    std::string label;
};

struct CatalogueEntry {
    int id = 0;
    std::string name;
    Item::ItemType type = Item::ItemType::Other;
    int weapon_number = 0;  // weapons
    int shot = 0;
    int clip_size = 0;
    int ammo = 0;
    int health_add = 0;     // food
    BlockType block_type = BlockType::x1x2x;  // mechanisms
    int hand_object = 0;
    int block_texture = 0;  // blocks and mechanisms
    ItemIconRecipe icon;

    // The Item this entry describes, made with the constructor for its type.
    Item MakeItem() const;
};

struct ItemCatalogue {
    std::vector<CatalogueEntry> entries;
    std::string error;  // empty when the table was read completely

    bool ok() const { return error.empty(); }
    // The first entry with that id / name, or nullptr.
    const CatalogueEntry* FindById(int id) const;
    const CatalogueEntry* FindByName(std::string_view name) const;
};

// Reads a catalogue table. Malformed text or entries give an empty catalogue with an error
// naming the first fault; it never throws.
ItemCatalogue ParseItemCatalogue(std::string_view json_text);

// The catalogue compiled into the game, parsed on first use (thread-safe).
const ItemCatalogue& BuiltInItemCatalogue();

// The type's name as the table spells it ("Weapon", "Block", ...); "" for an unknown value.
std::string_view ItemTypeName(Item::ItemType type);

}  // namespace game
