/*
 * Constructors for the different sorts of item. Each fills the fields its sort needs, leaves the
 * rest at their defaults and ends by loading the icon, which is looked up by the item's name and
 * so needs the name stored first.
 */
#include "game/items/item.h"

#include <utility>

#include "engine/core/engine.h"

namespace game {

Item::Item(std::string name, int id, int weapon, int shot, int cl_size, int ammo, ItemType type)
    : item_name(std::move(name)), item_id(id), item_type(type), weapon_number(weapon) {
    // With `shot` at zero the clip size and ammunition arguments are ignored. Otherwise the clip
    // starts full: a size of 30 with 90 rounds gives 30 loaded and 90 spare.
    if (shot != 0) {
        gunshot = true;
        clip_size = cl_size;
        ammo_in_clip = cl_size;
        has_ammo = ammo;
    }
    LoadIcon();
}

Item::Item(std::string name, int id, ItemType type, int b_texture)
    : item_name(std::move(name)), item_id(id), item_type(type), block_texture(b_texture) {
    LoadIcon();
}

Item::Item(std::string name, int id, ItemType type, BlockType b_type, int h_object, int b_texture)
    : item_name(std::move(name)), item_id(id), item_type(type), block_type(b_type), block_texture(b_texture),
      hand_object(h_object) {
    LoadIcon();
}

Item::Item(std::string name, int id, int hp_add)
    : item_name(std::move(name)), item_id(id), item_type(ItemType::Food), health_add(hp_add) {
    LoadIcon();
}

Item::Item(std::string name, int id, ItemType type) : item_name(std::move(name)), item_id(id), item_type(type) {
    LoadIcon();
}

void Item::LoadIcon() {
    // Without a current engine the icon keeps its default, so items can also be built before an
    // engine exists.
    if (engine::Engine* engine = engine::Engine::Current())
        item_icon = engine->resources().Load<engine::Image>(IconPath(item_name));
}

}  // namespace game
