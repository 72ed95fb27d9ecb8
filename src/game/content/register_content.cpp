/*
 * Fills the engine's resources with generated images. Block materials are rendered and registered
 * at once, while item icons come from a loader that renders one when its path is asked for. The
 * loader fetches a block's texture through the same material paths that were registered before it.
 */
#include "game/content/register_content.h"

#include <memory>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/content/item_icons.h"
#include "game/content/material_textures.h"
#include "game/items/item_catalogue.h"

namespace game {

namespace {

constexpr std::string_view kIconFolder = "Icons/";
constexpr const char* kRegisteredMark = "Content/Registered";

}  // namespace

std::string MaterialPath(int number) { return "Materials/" + std::to_string(number); }

void RegisterContent(engine::Engine& engine) {
    engine::Resources& resources = engine.resources();
    // The mark is kept in the engine's own resources, not in a static flag, so a second engine
    // still gets its content.
    if (resources.Exists(kRegisteredMark)) return;
    resources.Register<bool>(kRegisteredMark, std::make_shared<bool>(true));

    const MaterialTable& materials = BuiltInMaterials();
    if (!materials.ok()) engine::Log::Error(materials.error);
    for (const MaterialRecipe& recipe : materials.recipes) {
        auto texture = std::make_shared<engine::Image>(GenerateMaterialTexture(recipe));
        resources.Register<engine::Image>(MaterialPath(recipe.number), texture);
        resources.Register<engine::Image>("Materials/" + recipe.name, texture);
    }

    const ItemCatalogue& catalogue = BuiltInItemCatalogue();
    if (!catalogue.ok()) engine::Log::Error(catalogue.error);
    if (!BuiltInPictograms().ok()) engine::Log::Error(BuiltInPictograms().error);
    // The lambda holds references to the resources and the catalogue, so both must outlive the
    // loader. Null tells the caller that this loader has nothing for the path.
    resources.AddLoader<engine::Image>([&resources, &catalogue](std::string_view path) -> std::shared_ptr<engine::Image> {
        if (!path.starts_with(kIconFolder)) return nullptr;
        const CatalogueEntry* entry = catalogue.FindByName(path.substr(kIconFolder.size()));
        if (!entry) return nullptr;
        // Stays null for items that are not blocks, and the icon is then rendered without a
        // material.
        std::shared_ptr<engine::Image> texture;
        if (entry->type == Item::ItemType::Block) texture = resources.Load<engine::Image>(MaterialPath(entry->block_texture));
        return std::make_shared<engine::Image>(RenderItemIcon(*entry, texture.get()));
    });
}

}  // namespace game
