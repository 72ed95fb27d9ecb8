/*
 * Turns the JSON item table into catalogue entries and the entries into Items. ParseItemCatalogue
 * walks the "items" array in order and hands each element to ReadEntry, which fills one entry or
 * returns a fault text. The first fault ends the walk and empties the result, so a catalogue is
 * either complete or holds an error and no entries. The built-in table takes the same path once
 * and is then kept, and MakeItem picks the Item constructor that suits an entry's type.
 */
#include "game/items/item_catalogue.h"

#include <array>
#include <optional>

#include <nlohmann/json.hpp>

namespace game {

extern const std::string_view kItemCatalogueJson;  // assets/items/catalogue.json

namespace {

// The position of a name is the numeric value of its ItemType, so the order must follow the enum:
// "Food" stands at index 5 and ItemType::Food is 5. TypeFromName and ItemTypeName both rely on
// this.
constexpr std::array<std::string_view, 7> kTypeNames = {"Weapon", "Block", "Mechanism", "Other",
                                                        "Vehicle", "Food", "Object"};

std::optional<Item::ItemType> TypeFromName(std::string_view name) {
    for (std::size_t i = 0; i < kTypeNames.size(); ++i)
        if (kTypeNames[i] == name) return static_cast<Item::ItemType>(i);
    return std::nullopt;
}

// The string at key, or `fallback` when it is missing or not a string (value() would throw).
std::string StringAt(const nlohmann::json& j, const char* key, std::string fallback = {}) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// Reads one entry; returns "" or the fault.
std::string ReadEntry(const nlohmann::json& j, CatalogueEntry& e) {
    if (!j.is_object()) return "an entry is not an object";
    // operator[] on a const json must not be given a missing key, so contains() is asked first;
    // the optional fields below keep the same order.
    if (!j.contains("id") || !j["id"].is_number_integer()) return "an entry has no integer id";
    e.id = j["id"].get<int>();
    e.name = StringAt(j, "name");
    if (e.name.empty()) return "entry " + std::to_string(e.id) + " has no name";
    const std::string type = StringAt(j, "type");
    auto t = TypeFromName(type);
    if (!t) return "entry " + e.name + " has unknown type '" + type + "'";
    e.type = *t;

    // A missing key counts as success and leaves the entry's default in place; only a value of the
    // wrong kind fails. "clip": 30 stores 30, while "clip": "30" or "clip": 2.5 rejects the entry.
    auto integer = [&](const char* key, int& out) -> bool {
        if (!j.contains(key)) return true;
        if (!j[key].is_number_integer()) return false;
        out = j[key].get<int>();
        return true;
    };
    if (!integer("weapon", e.weapon_number) || !integer("shot", e.shot) || !integer("clip", e.clip_size) ||
        !integer("ammo", e.ammo) || !integer("health", e.health_add) || !integer("hand", e.hand_object) ||
        !integer("texture", e.block_texture))
        return "entry " + e.name + " has a non-integer number";
    if (j.contains("block_type")) {
        // A value that is not a string ends in the same empty result as an unknown name, so both
        // give one fault text.
        auto bt = j["block_type"].is_string() ? BlockTypeFromName(j["block_type"].get<std::string>()) : std::nullopt;
        if (!bt) return "entry " + e.name + " has an unknown block_type";
        e.block_type = *bt;
    }
    if (j.contains("icon")) {
        const auto& icon = j["icon"];
        if (!icon.is_object()) return "entry " + e.name + " has a malformed icon";
        e.icon.shape = StringAt(icon, "shape");
        e.icon.label = StringAt(icon, "label");
        // A missing colour, or one that is not a string, falls back to "#ffffff"; only a string
        // that does not parse is a fault.
        auto color = math::ParseHtmlColor(StringAt(icon, "color", "#ffffff"));
        if (!color) return "entry " + e.name + " has a malformed icon colour";
        e.icon.color = *color;
    }
    return {};
}

}  // namespace

// Only the fields that matter to the type reach the Item: a Food entry passes its name, id and
// health, and a "clip" value in the same entry is dropped.
Item CatalogueEntry::MakeItem() const {
    switch (type) {
        case Item::ItemType::Weapon:
            return Item(name, id, weapon_number, shot, clip_size, ammo, type);
        case Item::ItemType::Block:
            return Item(name, id, type, block_texture);
        case Item::ItemType::Mechanism:
            return Item(name, id, type, block_type, hand_object, block_texture);
        case Item::ItemType::Food:
            return Item(name, id, health_add);
        case Item::ItemType::Other:
        case Item::ItemType::Vehicle:
        case Item::ItemType::Object:
            break;
    }
    return Item(name, id, type);
}

// The result points into `entries`, so it stays valid only as long as that vector is neither
// changed nor destroyed.
const CatalogueEntry* ItemCatalogue::FindById(int id) const {
    for (const auto& e : entries)
        if (e.id == id) return &e;
    return nullptr;
}

const CatalogueEntry* ItemCatalogue::FindByName(std::string_view name) const {
    for (const auto& e : entries)
        if (e.name == name) return &e;
    return nullptr;
}

ItemCatalogue ParseItemCatalogue(std::string_view json_text) {
    ItemCatalogue out;
    // With exceptions off, a syntax error comes back as a discarded value, which has to be tested
    // before the document is used.
    const nlohmann::json doc = nlohmann::json::parse(json_text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        out.error = "the item catalogue is not valid JSON";
        return out;
    }
    if (!doc.is_object() || !doc.contains("items") || !doc["items"].is_array()) {
        out.error = "the item catalogue has no \"items\" list";
        return out;
    }
    for (const auto& j : doc["items"]) {
        CatalogueEntry e;
        std::string fault = ReadEntry(j, e);
        if (!fault.empty()) {
            // Entries read before the fault are dropped too, so callers never work with half a
            // table.
            out.entries.clear();
            out.error = "item catalogue: " + fault;
            return out;
        }
        out.entries.push_back(std::move(e));
    }
    return out;
}

const ItemCatalogue& BuiltInItemCatalogue() {
    static const ItemCatalogue catalogue = ParseItemCatalogue(kItemCatalogueJson);
    return catalogue;
}

std::string_view ItemTypeName(Item::ItemType type) {
    // The cast makes a negative value very large, so one comparison rejects both ends: -1 and 7
    // each give the empty view.
    const auto v = static_cast<std::size_t>(type);
    return v < kTypeNames.size() ? kTypeNames[v] : std::string_view{};
}

}  // namespace game
