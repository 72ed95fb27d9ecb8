/*
 * Turns the weapon table's JSON text into WeaponSpec records. ParseWeaponTable reads the effect
 * paths, then each weapon with its pose and shape groups, using helpers that put defaults in place
 * of missing or unknown values. Weapons() parses kWeaponTableJson at the first call and returns
 * that same result afterwards.
 */
#include "game/combat/weapon_table.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace game {

extern const std::string_view kWeaponTableJson;  // assets/weapons/weapons.json

namespace {

// A missing key, a non-array or a length other than 3 gives the fallback; an element that is not a
// number throws and fails the whole parse.
math::Vec3 Vec(const nlohmann::json& j, const char* key, math::Vec3 fallback = {}) {
    if (!j.contains(key) || !j[key].is_array() || j[key].size() != 3) return fallback;
    return {j[key][0].get<float>(), j[key][1].get<float>(), j[key][2].get<float>()};
}

// The match is exact, case included, and an unknown kind becomes Hands instead of an error.
TypeWeapon Kind(const std::string& s) {
    if (s == "Gun") return TypeWeapon::Gun;
    if (s == "Melle") return TypeWeapon::Melle;
    if (s == "PickAxe") return TypeWeapon::PickAxe;
    if (s == "RPG") return TypeWeapon::RPG;
    return TypeWeapon::Hands;
}

engine::ShapeKind Shape(const std::string& s) {
    if (s == "sphere") return engine::ShapeKind::Sphere;
    if (s == "cylinder") return engine::ShapeKind::Cylinder;
    return engine::ShapeKind::Box;
}

}  // namespace

WeaponTable ParseWeaponTable(std::string_view text) {
    WeaponTable table;
    try {
        const nlohmann::json j = nlohmann::json::parse(text);
        const auto& fx = j.at("effects");
        table.gun_effect = fx.value("gun", "");
        table.rpg_effect = fx.value("rpg", "");
        table.grenade_effect = fx.value("grenade", "");
        table.pickaxe_effect = fx.value("pickaxe", "");
        for (const auto& w : j.at("weapons")) {
            WeaponSpec s;
            s.number = w.at("number").get<int>();
            s.model = w.at("model").get<std::string>();
            s.kind = Kind(w.at("kind").get<std::string>());
            s.damage = w.value("damage", 0.0f);
            s.fire_rate = w.value("fireRate", 1.0f);
            s.distance = w.value("distance", 4.0f);
            s.clip = w.value("clip", 0);
            s.reload_seconds = w.value("reload", 0.0f);
            s.fire_sound = w.value("fire_sound", "");
            s.reload_sound = w.value("reload_sound", "");
            // The pose packs three values: [12, 0.5, 0.6] gives weapon type 12, head 0.5 and body
            // 0.6. A fraction in the first is cut off.
            const math::Vec3 pose = Vec(w, "pose");
            s.pose_weapon_type = static_cast<int>(pose.x);
            s.pose_head = pose.y;
            s.pose_body = pose.z;
            for (const auto& g : w.value("groups", nlohmann::json::array())) {
                WeaponShapeGroup group;
                group.name = g.value("name", "Mesh");
                for (const auto& p : g.at("parts")) {
                    engine::ShapePart part;
                    part.kind = Shape(p.value("shape", "box"));
                    part.position = Vec(p, "at");
                    part.size = Vec(p, "size", {1, 1, 1});
                    part.rotation = Vec(p, "rot");
                    const math::Vec3 c = Vec(p, "color", {1, 1, 1});
                    part.color = {c.x, c.y, c.z, 1};
                    group.parts.push_back(part);
                }
                s.groups.push_back(std::move(group));
            }
            // The number must equal the count read so far: after 0 and 1, only 2 is accepted. A
            // gap, duplicate or swap throws, which lets callers index the vector by weapon number.
            if (s.number != static_cast<int>(table.weapons.size()))
                throw std::runtime_error("weapon numbers must run 0, 1, 2 ... in order");
            table.weapons.push_back(std::move(s));
        }
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("weapon table: ") + e.what());
        // Weapons read before the error are dropped too, so a caller gets a complete table or an
        // empty one.
        return {};
    }
    return table;
}

// A failed parse is kept as well: the table then stays empty until the process ends.
const WeaponTable& Weapons() {
    static const WeaponTable table = ParseWeaponTable(kWeaponTableJson);
    return table;
}

}  // namespace game
