// Item: one entry of the item catalogue, and the copy of it that a hotbar slot holds. Copying
// an Item copies every field (the icon is shared, it is never changed), so changing a slot's
// amount or ammunition never changes the catalogue.
#pragma once

#include <memory>
#include <string>

#include "engine/core/image.h"
#include "game/items/block_type.h"

namespace game {

class Item {
public:
    // What using the item does (the hotbar dispatches on it).
    enum class ItemType : int { Weapon = 0, Block = 1, Mechanism = 2, Other = 3, Vehicle = 4, Food = 5, Object = 6 };

    std::string item_name;                          // "" (no name) in an empty slot; also the resource key
    int item_id = 0;                                // 0 is the creative-menu opener
    ItemType item_type = ItemType::Weapon;
    std::shared_ptr<const engine::Image> item_icon;  // "Icons/" + item_name; null for an empty slot
    int weapon_number = 0;
    int clip_size = 0;
    int ammo_in_clip = 0;
    int has_ammo = 0;
    bool gunshot = false;                           // counts ammunition: the slot shows ammo_in_clip "/" has_ammo
    BlockType block_type = BlockType::x1x2x;        // shape placed by a mechanism item
    int block_texture = 0;                          // block material number
    int hand_object = 0;                            // 0 a block, 1 a door, 2 a sign
    bool item_consumable = false;                   // the slot shows item_amount and each use takes one
    int item_amount = 1;
    int health_add = 0;
    float use_threshold = 0.4f;                     // seconds between two uses of a consumable slot
    double timerdclick = 0;                         // game time of the last use of a consumable slot

    // Every constructor leaves item_amount 1 and use_threshold 0.4, and every field it does not
    // name at zero, false or null. Those given a name load the icon "Icons/" + name from the
    // resources of the running engine (no engine running: no icon).

    // An empty slot.
    Item() = default;
    // A weapon. When `shot` is not 0 it counts ammunition and starts with a full magazine of
    // `cl_size` rounds and `ammo` spare ones.
    Item(std::string name, int id, int weapon, int shot, int cl_size, int ammo, ItemType type);
    // A block of material `b_texture`.
    Item(std::string name, int id, ItemType type, int b_texture);
    // A door or sign: the shape it places and what the hand shows.
    Item(std::string name, int id, ItemType type, BlockType b_type, int h_object, int b_texture);
    // Food restoring `hp_add` health.
    Item(std::string name, int id, int hp_add);
    // Anything else: vehicles, objects, the creative-menu opener.
    Item(std::string name, int id, ItemType type);

    bool HasName() const { return !item_name.empty(); }

    // The icon path of a catalogue name: "Icons/" + name.
    static std::string IconPath(const std::string& name) { return "Icons/" + name; }

private:
    void LoadIcon();
};

}  // namespace game
