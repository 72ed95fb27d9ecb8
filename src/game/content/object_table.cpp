/*
 * Reads the object table from JSON and measures the objects in it. Parsing descends from table to
 * entry to shape, each level returning an empty string for success or a fault text that the level
 * above passes up at once. Entries gather in a local list that replaces the stored one after the
 * last check, so a reported fault changes nothing. The bounds functions box each turned shape,
 * then all of an entry's shapes together.
 */
#include "game/content/object_table.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "math/color.h"
#include "math/quat.h"

namespace game {

extern const std::string_view kObjectTableJson;

namespace {

using nlohmann::json;

// Sizes beyond this are faults in the table, not objects (the giant landing ramp is 24 m long).
constexpr float kMaxExtent = 100.0f;

// Leaves out untouched on failure. A missing field arrives here as JSON null and fails the array
// test.
bool ReadVec3(const json& j, math::Vec3& out) {
    if (!j.is_array() || j.size() != 3) return false;
    for (const json& v : j)
        if (!v.is_number() || !std::isfinite(v.get<double>())) return false;
    out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
    return true;
}

std::string ReadShape(const json& j, ObjectShape& out) {
    if (!j.is_object()) return "a shape is not an object";
    const std::string kind = j.value("kind", "");
    if (kind == "box") out.part.kind = engine::ShapeKind::Box;
    else if (kind == "cylinder") out.part.kind = engine::ShapeKind::Cylinder;
    else if (kind == "sphere") out.part.kind = engine::ShapeKind::Sphere;
    else return "unknown shape kind '" + kind + "'";
    if (!ReadVec3(j.value("size", json()), out.part.size) || !ReadVec3(j.value("position", json()), out.part.position) ||
        !ReadVec3(j.value("rotation", json()), out.part.rotation))
        return "a shape needs finite size, position and rotation";
    for (float s : {out.part.size.x, out.part.size.y, out.part.size.z})
        if (s <= 0 || s > kMaxExtent) return "a shape size is out of bounds";
    const auto colour = math::ParseHtmlColor(j.value("color", ""));
    if (!colour) return "a shape has a bad colour";
    out.part.color = *colour;
    const json material = j.value("material", json());
    // Plain colour is chosen by leaving the field out or null, which gives -1. A written value
    // must be a whole number from 0 up: 2.5, "wood" and an explicit -1 all end below 0 and are
    // refused by the next test.
    out.material = material.is_number_integer() ? material.get<int>() : -1;
    if (!material.is_null() && out.material < 0) return "a shape has a bad material number";
    return "";
}

std::string ReadEntry(const json& j, ObjectEntry& out) {
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) return "an entry has no name";
    out.name = j["name"].get<std::string>();
    const std::string where = " (" + out.name + ")";
    out.description = j.value("description", "");
    out.group = j.value("group", "");
    const json mass = j.value("mass", json());
    // Mass has no default: a static structure must state 0, as a missing field is null and counts
    // as a fault.
    if (!mass.is_number() || !std::isfinite(mass.get<double>()) || mass.get<double>() < 0) return "bad mass" + where;
    out.mass = mass.get<float>();
    out.animal = j.value("animal", false);
    const json shapes = j.value("shapes", json());
    if (!shapes.is_array() || shapes.empty()) return "no shapes" + where;
    for (const json& s : shapes) {
        ObjectShape shape;
        if (std::string fault = ReadShape(s, shape); !fault.empty()) return fault + where;
        out.shapes.push_back(shape);
    }
    if (j.contains("explosive")) {
        const json& e = j["explosive"];
        ObjectExplosive x;
        // Once the key is present, damage and radius are both required. is_object() is tested
        // first because value() throws on other types.
        if (!e.is_object() || !e.value("damage", json()).is_number() || !e.value("radius", json()).is_number())
            return "bad explosive" + where;
        x.damage = e["damage"].get<float>();
        x.radius = e["radius"].get<float>();
        x.chain_reaction = e.value("chain_reaction", false);
        if (!std::isfinite(x.damage) || !std::isfinite(x.radius) || x.radius <= 0 || x.damage < 0) return "bad explosive" + where;
        out.explosive = x;
    }
    return "";
}

}  // namespace

std::string ObjectTable::Parse(std::string_view json_text) {
    const json doc = json::parse(json_text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
        return "the object table is not a JSON object with an \"objects\" list";
    std::vector<ObjectEntry> entries;
    std::unordered_set<std::string> names;
    for (const json& j : doc["objects"]) {
        ObjectEntry entry;
        if (std::string fault = ReadEntry(j, entry); !fault.empty()) return fault;
        // Find returns the first match, so a second entry of the same name could not be reached.
        // The name is copied into the set before the entry is moved from.
        if (!names.insert(entry.name).second) return "duplicate object name " + entry.name;
        entries.push_back(std::move(entry));
    }
    entries_ = std::move(entries);
    return "";
}

// The pointer refers into entries_ and holds until the next successful Parse.
const ObjectEntry* ObjectTable::Find(std::string_view name) const {
    for (const ObjectEntry& e : entries_)
        if (e.name == name) return &e;
    return nullptr;
}

std::string_view BuiltInObjectTableText() { return kObjectTableJson; }

const ObjectTable& BuiltInObjectTable() {
    static const ObjectTable table = [] {
        ObjectTable t;
        (void)t.Parse(kObjectTableJson);  // the table tests hold the built-in table to be clean
        return t;
    }();
    return table;
}

// Parts keep the order of entry.shapes, so part i still pairs with shapes[i].material, which is
// not carried over.
std::vector<engine::ShapePart> ObjectModelParts(const ObjectEntry& entry) {
    std::vector<engine::ShapePart> parts;
    parts.reserve(entry.shapes.size());
    for (const ObjectShape& s : entry.shapes) parts.push_back(s.part);
    return parts;
}

// Takes the extremes of the box's eight turned corners: a 2 by 1 by 1 box turned 90 degrees about
// y measures 1 by 1 by 2. Cylinders and spheres go by their box too, so a unit sphere turned 45
// degrees about y comes out about 1.41 wide.
ObjectBounds ShapeBounds(const engine::ShapePart& part) {
    const math::Quat q = math::Quat::Euler(part.rotation);
    const math::Vec3 h = part.size * 0.5f;
    math::Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i pick the signs of x, y and z: i = 5 is (+x, -y, +z).
        const math::Vec3 corner{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
        const math::Vec3 p = part.position + q * corner;
        lo = math::Vec3::Min(lo, p);
        hi = math::Vec3::Max(hi, p);
    }
    return {(lo + hi) * 0.5f, hi - lo};
}

ObjectBounds ObjectBoundsOf(const ObjectEntry& entry) {
    math::Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (const ObjectShape& s : entry.shapes) {
        const ObjectBounds b = ShapeBounds(s.part);
        lo = math::Vec3::Min(lo, b.center - b.size * 0.5f);
        hi = math::Vec3::Max(hi, b.center + b.size * 0.5f);
    }
    // With no shapes, lo and hi still hold their starting values and the size would be -2e9 on
    // each axis.
    if (entry.shapes.empty()) return {};
    return {(lo + hi) * 0.5f, hi - lo};
}

}  // namespace game
