/*
 * Holds the chosen ground number of a chooser and turns ground numbers into pictures and captions.
 * A choice arrives as an index into materials, is stored as the number found there, and
 * ShowHighlight then sets the frames to match. Pictures of block materials come straight from the
 * resources, while the two environments are painted over a material tile on first use and
 * registered for later lookups.
 */
#include "game/lobby/map_texture.h"

#include <cctype>

#include "engine/core/engine.h"
#include "engine/core/image.h"
#include "engine/core/log.h"
#include "engine/ui/graphic.h"
#include "game/content/image_painter.h"
#include "game/content/material_recipe.h"
#include "game/content/material_textures.h"
#include "game/content/register_content.h"

namespace game {
namespace {

constexpr int kDirt = 18;
constexpr int kSand = 23;

// The construction site: bare ground, a hazard band and a crane.
engine::Image DrawConstructionSite(const engine::Image* ground) {
    engine::Image image("ConstructionSite", kMaterialTextureSize, kMaterialTextureSize);
    if (ground && ground->width == image.width && ground->height == image.height) image.rgba = ground->rgba;
    ImagePainter p(image);
    if (!ground) p.Fill({0.45f, 0.36f, 0.26f, 1});
    const math::Color yellow{0.98f, 0.78f, 0.1f, 1}, black{0.1f, 0.1f, 0.1f, 1};
    p.Rect(0, 50, 64, 10, black);
    // Starts at -10 because each stripe leans 10 to the right: the one from x = -10 at the bottom
    // reaches 0 to 5 at the top, which fills the band's upper left corner.
    for (int x = -10; x < 64; x += 10) p.Polygon({{float(x), 60}, {float(x + 5), 60}, {float(x + 15), 50}, {float(x + 10), 50}}, yellow);
    p.Rect(14, 8, 5, 42, yellow);          // mast
    p.Rect(6, 8, 50, 4, yellow);           // jib
    p.Line(16, 10, 50, 12, 1, black);
    p.Line(48, 12, 48, 30, 1, black);      // hook cable
    p.Rect(44, 30, 9, 6, {0.55f, 0.57f, 0.6f, 1});
    return image;
}

// The builders' yard: sand, a stack of bricks and a pile of planks.
engine::Image DrawBuilders(const engine::Image* ground) {
    engine::Image image("Builders", kMaterialTextureSize, kMaterialTextureSize);
    if (ground && ground->width == image.width && ground->height == image.height) image.rgba = ground->rgba;
    ImagePainter p(image);
    if (!ground) p.Fill({0.85f, 0.75f, 0.5f, 1});
    const math::Color brick{0.7f, 0.25f, 0.18f, 1}, mortar{0.85f, 0.82f, 0.75f, 1};
    p.Rect(6, 26, 26, 30, mortar);
    // Bricks of 7 by 5 on steps of 8 by 6 leave one pixel of mortar between them. Odd rows shift
    // by 2, so their last brick ends at 7 + 16 + 2 + 7 = 32, the mortar's right edge.
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 3; ++col) p.Rect(7 + col * 8 + (row % 2) * 2, 27 + row * 6, 7, 5, brick);
    const math::Color wood{0.62f, 0.42f, 0.22f, 1}, grain{0.45f, 0.29f, 0.14f, 1};
    for (int i = 0; i < 4; ++i) {
        p.Rect(36, 48 - i * 7, 24, 6, wood);
        p.Line(37, 51 - i * 7, 59, 51 - i * 7, 1, grain);
    }
    return image;
}

}  // namespace

void MapTexture::Created() {
    if (!materials.empty()) current_texture = materials.front();
    ShowHighlight();
}

void MapTexture::SetTexture(int value) {
    // The negative test has to come before the cast to size_t below. A refused index leaves both
    // the choice and the frames as they were.
    if (value < 0 || value >= static_cast<int>(materials.size())) {
        engine::Log::Warning("MapTexture: no entry " + std::to_string(value));
        return;
    }
    current_texture = materials[static_cast<std::size_t>(value)];
    ShowHighlight();
}

void MapTexture::ShowHighlight() {
    for (std::size_t i = 0; i < highlights.size(); ++i) {
        if (!highlights[i]) continue;
        // Compares numbers, not indices, so a number listed twice lights both of its frames.
        // Frames beyond the end of materials are switched off.
        const bool chosen = i < materials.size() && materials[i] == current_texture;
        highlights[i]->gameObject().SetActive(chosen);
    }
}

std::shared_ptr<const engine::Image> MapTexture::Picture(engine::Engine& engine, int number) {
    engine::Resources& resources = engine.resources();
    if (number != kConstructionSite && number != kBuilders) return resources.Load<engine::Image>(MaterialPath(number));
    const std::string path = "MapTextures/" + std::to_string(number);
    // A picture drawn by an earlier call is found here under the path it was registered with
    // below, for example "MapTextures/1000".
    if (auto cached = resources.Load<engine::Image>(path)) return cached;
    auto ground = resources.Load<engine::Image>(MaterialPath(number == kConstructionSite ? kDirt : kSand));
    auto picture = std::make_shared<engine::Image>(number == kConstructionSite ? DrawConstructionSite(ground.get())
                                                                                : DrawBuilders(ground.get()));
    resources.Register<engine::Image>(path, picture);
    return picture;
}

std::string MapTexture::Caption(int number) {
    if (number == kConstructionSite) return "Site";
    if (number == kBuilders) return "Builders";
    const MaterialRecipe* recipe = BuiltInMaterials().Find(number);
    if (!recipe) return std::to_string(number);
    // "sand2" -> "Sand", "grounddirt" -> "Grounddirt": the table's names without their numbers.
    if (recipe->name == "grounddirt") return "Dirt";
    std::string caption = recipe->name;
    while (!caption.empty() && std::isdigit(static_cast<unsigned char>(caption.back()))) caption.pop_back();
    // A name made only of digits has been emptied by the loop, so it is returned whole; this also
    // keeps caption[0] valid below.
    if (caption.empty()) return recipe->name;
    caption[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(caption[0])));
    return caption;
}

}  // namespace game
