/*
 * Draws item icons pixel by pixel into a fresh clear image. A block maps each icon pixel back to a
 * texture pixel on three cube faces; other items look up a shape list in the pictogram table, then
 * get shapes, outline and label in that order. The built-in table is parsed once from embedded
 * JSON, and a fault leaves it empty with an error text, in which case pictogram icons carry at
 * most a label.
 */
#include "game/content/item_icons.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <nlohmann/json.hpp>

#include "game/content/image_painter.h"

namespace game {

extern const std::string_view kPictogramTableJson;  // assets/items/pictograms.json

namespace {

using math::Color;
constexpr int S = kItemIconSize;

engine::Image NewIcon(std::string name) {
    engine::Image img(std::move(name), S, S);
    img.filter = engine::TextureFilter::Point;
    img.wrap = engine::TextureWrap::Clamp;
    ImagePainter(img).Fill(Color::Clear());
    return img;
}

// "Goblin3" -> "G3", "bricksInsPartes" -> "BIP": capitals and digits, else the first letters.
std::string Initials(std::string_view name) {
    std::string out;
    for (std::size_t i = 0; i < name.size() && out.size() < 4; ++i) {
        const unsigned char ch = static_cast<unsigned char>(name[i]);
        // The first character is taken whatever it is, so "crate" gives "C"; later ones count only
        // if upper case or a digit.
        if (i == 0 || std::isupper(ch) || std::isdigit(ch)) out += static_cast<char>(std::toupper(ch));
    }
    return out;
}

void DrawLabel(ImagePainter& p, std::string_view label) {
    if (label.empty()) return;
    const float scale = ImagePainter::TextWidth(label, 2) <= 44 ? 2.0f : 1.0f;
    const float w = ImagePainter::TextWidth(label, scale);
    const float h = 7 * scale;
    // Top right: a hotbar slot writes its count over the bottom right and its key at the top left.
    const float x = S - 2 - w, y = 3;
    p.Rect(x - 2, y - 2, w + 3, h + 3, {0, 0, 0, 0.62f});
    p.Text(x + 1, y + 1, scale, label, {0, 0, 0, 1});
    p.Text(x, y, scale, label, Color::White());
}

}  // namespace

const ShapeList* PictogramTable::Find(std::string_view shape) const {
    auto it = pictograms.find(shape);
    return it != pictograms.end() ? &it->second : nullptr;
}

PictogramTable ParsePictogramTable(std::string_view json_text) {
    PictogramTable out;
    const nlohmann::json doc = nlohmann::json::parse(json_text, nullptr, /*allow_exceptions=*/false);
    auto list = doc.is_object() ? doc.find("pictograms") : doc.end();
    if (doc.is_discarded() || !doc.is_object() || list == doc.end() || !list->is_object()) {
        out.error = "the pictogram table has no \"pictograms\" object";
        return out;
    }
    for (const auto& [name, shapes] : list->items()) {
        ShapeList parsed;
        if (auto fault = ParseShapeList(shapes, parsed); !fault.empty()) {
            // Drop the pictograms already read, so that an error goes with an empty table.
            out.pictograms.clear();
            out.error = "pictogram " + name + ": " + fault;
            return out;
        }
        out.pictograms.emplace(name, std::move(parsed));
    }
    return out;
}

const PictogramTable& BuiltInPictograms() {
    static const PictogramTable table = ParsePictogramTable(kPictogramTableJson);
    return table;
}

engine::Image RenderBlockIcon(const engine::Image& texture, std::string name) {
    engine::Image img = NewIcon(std::move(name));
    ImagePainter p(img);
    // Faces as parallelograms origin + u * a + v * b (u, v in [0, 1]) with their light.
    struct Face {
        float ox, oy, ax, ay, bx, by, light;
    };
    // With S = 64 this gives w = 56 and q = 14: the top spans y 4 to 32 and the sides reach down
    // to y = 60, so the margin is 4 all round.
    const float m = 4, w = S - 2 * m, q = w / 4;  // the top is a rhombus half as tall as wide
    const Face faces[] = {
        {S / 2.0f, m, w / 2, q, -w / 2, q, 1.0f},                  // top
        {m, m + q, w / 2, q, 0, w / 2, 0.8f},                      // left
        {S / 2.0f, m + 2 * q, w / 2, -q, 0, w / 2, 0.62f},         // right
    };
    for (const Face& f : faces) {
        const float det = f.ax * f.by - f.ay * f.bx;
        for (int y = 0; y < S; ++y) {
            for (int x = 0; x < S; ++x) {
                const float px = x + 0.5f - f.ox, py = y + 0.5f - f.oy;
                // Solves px = u * ax + v * bx and py = u * ay + v * by by Cramer's rule. For pixel
                // (32, 18) on the top face, px = 0.5, py = 14.5 and det = 784, giving u = 0.527
                // and v = 0.509, which is texel (33, 32) of a 64-pixel texture.
                const float u = (px * f.by - py * f.bx) / det, v = (f.ax * py - f.ay * px) / det;
                // The ranges are half open so that a pixel centre on an edge shared by two faces
                // belongs to one of them; blending a translucent colour there twice would show a
                // seam.
                if (u < 0 || u >= 1 || v < 0 || v >= 1) continue;
                Color c = Color::Gray();
                if (!texture.Empty()) {
                    const int tx = std::min(texture.width - 1, static_cast<int>(u * texture.width));
                    const int ty = std::min(texture.height - 1, static_cast<int>(v * texture.height));
                    c = texture.GetPixel(tx, ty).ToColor();
                }
                // Clear parts of a texture (glass, bars) still show the cube's shape faintly.
                if (c.a < 0.25f) c = Color{0.85f, 0.92f, 1.0f, 0.25f};
                p.Blend(x, y, {c.r * f.light, c.g * f.light, c.b * f.light, c.a});
            }
        }
    }
    return img;
}

engine::Image RenderPictogramIcon(const ItemIconRecipe& recipe, std::string name, const PictogramTable& table) {
    engine::Image img = NewIcon(name);
    ImagePainter p(img);
    const ShapeList* shapes = table.Find(recipe.shape);
    std::string label = recipe.label;
    if (!shapes) {
        // If the crate is lacking too, shapes stays null and only the label is drawn.
        shapes = table.Find("crate");
        if (label.empty()) label = Initials(name);
    }
    if (shapes) DrawShapes(p, *shapes, ShapePalette::FromBody(recipe.color, Color::Gray()));
    // Outlining comes after the shapes, whose silhouette it follows, and before the label, so
    // label pixels play no part in it.
    p.Outline({0.08f, 0.08f, 0.09f, 1});
    DrawLabel(p, label);
    return img;
}

engine::Image RenderItemIcon(const CatalogueEntry& entry, const engine::Image* block_texture) {
    // A null texture becomes an empty image, which yields the grey cube.
    if (entry.type == Item::ItemType::Block) return RenderBlockIcon(block_texture ? *block_texture : engine::Image{}, entry.name);
    return RenderPictogramIcon(entry.icon, entry.name);
}

}  // namespace game
