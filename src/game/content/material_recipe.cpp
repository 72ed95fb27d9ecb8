/*
 * Parses the material table from JSON into MaterialRecipe values and answers lookups on them.
 * ParseMaterialTable reads the entries through ReadRecipe, which hands unknown keys to ReadField;
 * that one sorts them by JSON type into the recipe's maps and calls ReadRecipe again for layers.
 * The readers report by return value: an empty string means success, anything else is the fault,
 * which callers prefix with context as it travels up. The first fault empties the whole table.
 */
#include "game/content/material_recipe.h"

#include <cmath>

#include <nlohmann/json.hpp>

namespace game {

extern const std::string_view kMaterialTableJson;  // assets/materials/materials.json

namespace {

// Layers inside layers inside ... are read this deep at most.
constexpr int kMaxLayerDepth = 4;

// Declared ahead because ReadField and ReadRecipe call each other for nested layers.
std::string ReadRecipe(const nlohmann::json& j, MaterialRecipe& r, int depth);

// On a fault `out` is left as it was.
std::string ReadColor(const nlohmann::json& j, math::Color& out) {
    if (!j.is_string()) return "a colour is not a string";
    auto c = math::ParseHtmlColor(j.get<std::string>());
    if (!c) return "malformed colour '" + j.get<std::string>() + "'";
    out = *c;
    return {};
}

std::string ReadField(const std::string& key, const nlohmann::json& v, MaterialRecipe& r, int depth) {
    if (key == "colors") {
        if (!v.is_array()) return "\"colors\" is not a list";
        for (const auto& c : v) {
            math::Color color;
            if (auto fault = ReadColor(c, color); !fault.empty()) return fault;
            r.colors.push_back(color);
        }
        return {};
    }
    if (key == "layers") {
        if (!v.is_array()) return "\"layers\" is not a list";
        // The top recipe has depth 0 and its layers depth 1, so a recipe at depth 4 may not have a
        // "layers" field, not even an empty one. This bounds the recursion.
        if (depth >= kMaxLayerDepth) return "layers are nested too deep";
        for (const auto& l : v) {
            MaterialRecipe layer;
            if (auto fault = ReadRecipe(l, layer, depth + 1); !fault.empty()) return "layer: " + fault;
            r.layers.push_back(std::move(layer));
        }
        return {};
    }
    if (key == "overlay") return ParseShapeList(v, r.overlay);
    if (v.is_boolean()) {
        r.numbers[key] = v.get<bool>() ? 1.0f : 0.0f;
    } else if (v.is_number()) {
        const double n = v.get<double>();
        // The comparison is negated so that NaN would be refused as well.
        if (!(std::fabs(n) <= 1e9)) return "field \"" + key + "\" is out of range";
        r.numbers[key] = static_cast<float>(n);
    } else if (v.is_string()) {
        const std::string s = v.get<std::string>();
        // The leading '#' alone separates colours from words; a string without it is stored in
        // words unchecked.
        if (!s.empty() && s[0] == '#') {
            math::Color c;
            if (auto fault = ReadColor(v, c); !fault.empty()) return key + ": " + fault;
            r.named_colors[key] = c;
        } else {
            r.words[key] = s;
        }
    } else if (v.is_array() && !v.empty() && v[0].is_string() && v[0].get<std::string>().starts_with("#")) {
        // The first element decides the kind of list. After a first string with '#', any entry
        // that is not a colour is a fault, so pixel rows must not start with '#' in their first
        // row.
        auto& list = r.color_lists[key];
        for (const auto& c : v) {
            math::Color color;
            if (auto fault = ReadColor(c, color); !fault.empty()) return key + ": " + fault;
            list.push_back(color);
        }
    } else if (v.is_array()) {
        // An empty array also lands here and leaves the key present with no rows.
        auto& rows = r.rows[key];
        for (const auto& row : v) {
            if (!row.is_string()) return key + ": rows must be strings";
            rows.push_back(row.get<std::string>());
        }
    } else if (v.is_object()) {
        auto& map = r.keys[key];
        for (const auto& [k, c] : v.items()) {
            // size() counts bytes, so a non-ASCII character in UTF-8 is refused; Bitmap looks
            // colours up by single char.
            if (k.size() != 1) return key + ": keys must be single characters";
            math::Color color;
            if (auto fault = ReadColor(c, color); !fault.empty()) return key + ": " + fault;
            map[k[0]] = color;
        }
    } else {
        return "field \"" + key + "\" has an unusable value";
    }
    return {};
}

std::string ReadRecipe(const nlohmann::json& j, MaterialRecipe& r, int depth) {
    if (!j.is_object()) return "a recipe is not an object";
    // Layers skip this block and keep number -1 and an empty name; if they carry those fields, the
    // loop below ignores them.
    if (depth == 0) {
        auto n = j.find("number");
        if (n == j.end() || !n->is_number_integer()) return "a recipe has no integer number";
        r.number = n->get<int>();
        auto name = j.find("name");
        if (name == j.end() || !name->is_string()) return "material " + std::to_string(r.number) + " has no name";
        r.name = name->get<std::string>();
    }
    auto p = j.find("pattern");
    if (p == j.end() || !p->is_string()) return "material " + std::to_string(r.number) + " has no pattern";
    r.pattern = p->get<std::string>();
    for (const auto& [key, v] : j.items()) {
        if (key == "number" || key == "name" || key == "pattern" || key == "about") continue;
        if (auto fault = ReadField(key, v, r, depth); !fault.empty()) return r.name + ": " + fault;
    }
    return {};
}

}  // namespace

float MaterialRecipe::Number(std::string_view key, float fallback) const {
    auto it = numbers.find(key);
    return it != numbers.end() ? it->second : fallback;
}

math::Color MaterialRecipe::Color(int i) const {
    if (colors.empty()) return math::Color::Gray();
    const int n = static_cast<int>(colors.size());
    // The second modulo brings negative indices into range: with 3 colours, i = -1 gives (-1 + 3)
    // % 3 = 2, the last colour.
    return colors[static_cast<std::size_t>(((i % n) + n) % n)];
}

math::Color MaterialRecipe::NamedColor(std::string_view key, math::Color fallback) const {
    auto it = named_colors.find(key);
    return it != named_colors.end() ? it->second : fallback;
}

const std::vector<math::Color>& MaterialRecipe::ColorList(std::string_view key) const {
    auto it = color_lists.find(key);
    // The reference points into this recipe and may be to an empty list when neither the key nor
    // colors has entries.
    return it != color_lists.end() ? it->second : colors;
}

std::string MaterialRecipe::Word(std::string_view key, std::string fallback) const {
    auto it = words.find(key);
    return it != words.end() ? it->second : fallback;
}

const MaterialRecipe* MaterialTable::Find(int number) const {
    // Linear search; the returned pointer lasts as long as the recipes vector is neither changed
    // nor destroyed.
    for (const auto& r : recipes)
        if (r.number == number) return &r;
    return nullptr;
}

const MaterialRecipe* MaterialTable::Find(std::string_view name) const {
    for (const auto& r : recipes)
        if (r.name == name) return &r;
    return nullptr;
}

MaterialTable ParseMaterialTable(std::string_view json_text) {
    MaterialTable out;
    const nlohmann::json doc = nlohmann::json::parse(json_text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        out.error = "the material table is not valid JSON";
        return out;
    }
    auto list = doc.is_object() ? doc.find("materials") : doc.end();
    if (!doc.is_object() || list == doc.end() || !list->is_array()) {
        out.error = "the material table has no \"materials\" list";
        return out;
    }
    for (const auto& j : *list) {
        MaterialRecipe r;
        if (auto fault = ReadRecipe(j, r, 0); !fault.empty()) {
            out.recipes.clear();
            out.error = "material table: " + fault;
            return out;
        }
        // Numbers must be unique, as textures are looked up by them. Names are not checked: with a
        // duplicate, Find returns the first in table order.
        if (out.Find(r.number)) {
            out.recipes.clear();
            out.error = "material table: number " + std::to_string(r.number) + " appears twice";
            return out;
        }
        out.recipes.push_back(std::move(r));
    }
    return out;
}

const MaterialTable& BuiltInMaterials() {
    // A function-local static is initialised once, even when several threads arrive together.
    static const MaterialTable table = ParseMaterialTable(kMaterialTableJson);
    return table;
}

}  // namespace game
