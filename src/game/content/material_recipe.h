// Block material recipes: the table assets/materials/materials.json (compiled into the game)
// says how each block material number's texture is generated: a pattern kind with its colours
// and parameters, optional layers drawn over it and shapes drawn on top.
//
// A recipe is a JSON object: "number", "name", "pattern" (a kind the generator knows, see
// material_textures.h), "colors" (a list of colours), "layers" (recipes without number and
// name, drawn over this one in order), "overlay" (a shape list, see shape_list.h); every other
// field is a parameter of the pattern: a number or true/false, a colour string, a list of
// colours, a word, or a list of strings (pixel-art rows).
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "game/content/shape_list.h"
#include "math/color.h"

namespace game {

struct MaterialRecipe {
    int number = -1;  // -1 for a layer
    std::string name;
    std::string pattern;
    std::vector<math::Color> colors;
    std::map<std::string, float, std::less<>> numbers;  // true/false read as 1/0
    std::map<std::string, math::Color, std::less<>> named_colors;
    std::map<std::string, std::vector<math::Color>, std::less<>> color_lists;
    std::map<std::string, std::string, std::less<>> words;
    std::map<std::string, std::vector<std::string>, std::less<>> rows;
    std::map<std::string, std::map<char, math::Color>, std::less<>> keys;  // "key": {"x": "#fff"}
    std::vector<MaterialRecipe> layers;
    ShapeList overlay;

    float Number(std::string_view key, float fallback) const;
    bool Flag(std::string_view key) const { return Number(key, 0) != 0; }
    // colors[i] wrapping around; mid grey when there are none.
    math::Color Color(int i) const;
    math::Color NamedColor(std::string_view key, math::Color fallback) const;
    const std::vector<math::Color>& ColorList(std::string_view key) const;  // colors when absent
    std::string Word(std::string_view key, std::string fallback = {}) const;
};

struct MaterialTable {
    std::vector<MaterialRecipe> recipes;  // in table order
    std::string error;                    // empty when the table was read completely

    bool ok() const { return error.empty(); }
    const MaterialRecipe* Find(int number) const;
    const MaterialRecipe* Find(std::string_view name) const;
};

// Reads a material table. Malformed text gives an empty table and an error naming the first
// fault; it never throws.
MaterialTable ParseMaterialTable(std::string_view json_text);

// The table compiled into the game, parsed on first use (thread-safe).
const MaterialTable& BuiltInMaterials();

}  // namespace game
