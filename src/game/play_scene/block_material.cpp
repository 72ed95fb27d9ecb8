/*
 * Builds a material from its texture once and afterwards returns the registered one; texture and
 * material share a path and are told apart by type.
 */
#include "game/play_scene/block_material.h"

#include "engine/core/engine.h"
#include "game/content/register_content.h"

namespace game {

engine::MaterialPtr BlockMaterial(engine::Engine& engine, int number) {
    const std::string path = MaterialPath(number);
    engine::Resources& resources = engine.resources();
    if (auto made = resources.Load<engine::Material>(path)) return made;
    auto texture = resources.Load<engine::Image>(path);
    // Nothing is registered for a missing texture, so a later call looks for it again.
    if (!texture) return nullptr;
    // Glass, water and the like have see-through pixels: those draw blended.
    bool see_through = false;
    // Index 3 and each fourth byte after it hold a pixel's alpha. Values from 250 up count as
    // opaque, and the scan stops at the first lower one.
    for (std::size_t i = 3; i < texture->rgba.size() && !see_through; i += 4) see_through = texture->rgba[i] < 250;
    auto material = std::make_shared<engine::Material>(
        see_through ? engine::MaterialShader::Transparent : engine::MaterialShader::Standard, "Block" + std::to_string(number));
    material->SetMainTexture(texture);
    resources.Register<engine::Material>(path, material);
    return material;
}

}  // namespace game
