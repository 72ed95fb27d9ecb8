/*
 * Makes material textures and icons available by resource path. Textures are generated up front
 * and registered, while icons come from a loader that prefers a PNG from the rendered icon folder
 * and otherwise draws the icon. The folder path is itself a resource, looked up at each icon load,
 * so it can be set before or after RegisterContent but should be in place before icons are
 * requested.
 */
#include "game/content/register_content.h"

#include <filesystem>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/png.h"
#include "game/content/block_shapes.h"
#include "game/content/item_icons.h"
#include "game/content/material_textures.h"
#include "game/items/block_type.h"
#include "game/items/item_catalogue.h"

namespace game {

namespace {

constexpr std::string_view kIconFolder = "Icons/";
constexpr std::string_view kShapeIconFolder = "Icons/Shapes/";
constexpr const char* kRegisteredMark = "Content/Registered";
constexpr const char* kRenderedFolderKey = "Content/RenderedIconFolder";

// The rendered icon of `path`, or null when there is none; a file that is there but cannot be
// read is said once in the log (the drawn icon stands in).
std::shared_ptr<engine::Image> RenderedIcon(engine::Resources& resources, std::string_view path) {
    auto folder = resources.Load<std::string>(kRenderedFolderKey);
    if (!folder || folder->empty()) return nullptr;
    const std::string file = RenderedIconFile(path);
    if (file.empty()) return nullptr;
    const std::filesystem::path full = std::filesystem::path(*folder) / file;
    std::error_code ec;
    // The error_code overload makes a file system error count as a missing file instead of
    // throwing.
    if (!std::filesystem::is_regular_file(full, ec)) return nullptr;
    math::Result<engine::Image> image = engine::LoadPng(full.string());
    if (!image) {
        engine::Log::Warning("icons: " + full.string() + " unreadable, drawing the icon instead");
        return nullptr;
    }
    auto out = std::make_shared<engine::Image>(std::move(image.value()));
    out->name = std::string(path);
    out->wrap = engine::TextureWrap::Clamp;
    return out;
}

// A grey cube as wide, high and deep as the shape, drawn when no rendered picture exists.
engine::Image DrawnShapeIcon(std::string_view shape) {
    engine::Image grey("ShapeGrey", 4, 4);
    for (std::size_t i = 0; i < grey.rgba.size(); i += 4) grey.rgba[i] = grey.rgba[i + 1] = grey.rgba[i + 2] = 170;
    return RenderBlockIcon(grey, std::string(shape));
}

}  // namespace

std::string MaterialPath(int number) { return "Materials/" + std::to_string(number); }

std::string ShapeIconPath(std::string_view shape) { return std::string(kShapeIconFolder) + std::string(shape); }

// An empty result means no file. "Icons/Shapes/x2x1x" gives "Shapes/x2x1x.png". Names with ".." or
// a leading slash are refused because joining them could lead out of the folder.
std::string RenderedIconFile(std::string_view icon_path) {
    if (!icon_path.starts_with(kIconFolder)) return {};
    const std::string_view rest = icon_path.substr(kIconFolder.size());
    if (rest.empty() || rest.find("..") != std::string_view::npos || rest.starts_with('/')) return {};
    return std::string(rest) + ".png";
}

void SetRenderedIconFolder(engine::Engine& engine, std::string folder) {
    engine.resources().Register<std::string>(kRenderedFolderKey, std::make_shared<std::string>(std::move(folder)));
}

void RegisterContent(engine::Engine& engine) {
    engine::Resources& resources = engine.resources();
    // A repeated call must stop here, or the textures would be generated again and a second loader
    // added.
    if (resources.Exists(kRegisteredMark)) return;
    resources.Register<bool>(kRegisteredMark, std::make_shared<bool>(true));

    const MaterialTable& materials = BuiltInMaterials();
    if (!materials.ok()) engine::Log::Error(materials.error);
    for (const MaterialRecipe& recipe : materials.recipes) {
        auto texture = std::make_shared<engine::Image>(GenerateMaterialTexture(recipe));
        // Both paths share one image, so a change made through either shows in the other.
        resources.Register<engine::Image>(MaterialPath(recipe.number), texture);
        resources.Register<engine::Image>("Materials/" + recipe.name, texture);
    }

    const ItemCatalogue& catalogue = BuiltInItemCatalogue();
    if (!catalogue.ok()) engine::Log::Error(catalogue.error);
    // Asking for the pictograms now brings a fault into the log at registration rather than
    // leaving it until an icon is drawn.
    if (!BuiltInPictograms().ok()) engine::Log::Error(BuiltInPictograms().error);
    // resources and catalogue are captured by reference, so both must outlive the loader.
    resources.AddLoader<engine::Image>([&resources, &catalogue](std::string_view path) -> std::shared_ptr<engine::Image> {
        // Shape icons are tested first because their folder also begins with "Icons/"; the general
        // branch would take "Shapes/x2x1x" for an item name.
        if (path.starts_with(kShapeIconFolder)) {
            const std::string_view shape = path.substr(kShapeIconFolder.size());
            const auto type = BlockTypeFromName(shape);
            if (!type || !FindBlockShape(shape)) return nullptr;
            if (auto rendered = RenderedIcon(resources, path)) return rendered;
            return std::make_shared<engine::Image>(DrawnShapeIcon(shape));
        }
        if (!path.starts_with(kIconFolder)) return nullptr;
        const CatalogueEntry* entry = catalogue.FindByName(path.substr(kIconFolder.size()));
        // A rendered file alone is not enough: the name must be in the catalogue before the folder
        // is searched.
        if (!entry) return nullptr;
        if (auto rendered = RenderedIcon(resources, path)) return rendered;
        std::shared_ptr<engine::Image> texture;
        // Goes by number through the textures registered above; a null result still draws, as a
        // grey cube.
        if (entry->type == Item::ItemType::Block) texture = resources.Load<engine::Image>(MaterialPath(entry->block_texture));
        return std::make_shared<engine::Image>(RenderItemIcon(*entry, texture.get()));
    });
}

}  // namespace game
