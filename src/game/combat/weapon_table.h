// The weapon table (assets/weapons/weapons.json): each weapon model's settings, body pose,
// sounds, reload length and shapes, and the effect templates, read once.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/render/mesh_builder.h"
#include "game/combat/weapon.h"

namespace game {

struct WeaponShapeGroup {
    std::string name;  // the child object the shapes make ("sniper_3_main" for the rifle body)
    std::vector<engine::ShapePart> parts;
};

struct WeaponSpec {
    int number = 0;
    std::string model;  // the first-person object's name
    TypeWeapon kind = TypeWeapon::Hands;
    float damage = 0, fire_rate = 1, distance = 4;
    int clip = 0;
    float reload_seconds = 0;  // the length of "Reload"
    std::string fire_sound, reload_sound;
    int pose_weapon_type = 0;
    float pose_head = 0, pose_body = 0;
    std::vector<WeaponShapeGroup> groups;
};

struct WeaponTable {
    std::vector<WeaponSpec> weapons;  // by weapon number
    std::string gun_effect, rpg_effect, grenade_effect, pickaxe_effect;
};

// Parses a table; an unreadable text gives an empty table and a logged error.
WeaponTable ParseWeaponTable(std::string_view json);
// The shipped table.
const WeaponTable& Weapons();

}  // namespace game
