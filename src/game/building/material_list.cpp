/*
 * Hands out block materials and pictures by number from two lazily filled tables. Of keeps one
 * list per engine; Material and Sprite check the range, fill the slot on first use and fall back
 * to the checker made in the constructor.
 */
#include "game/building/material_list.h"

#include "engine/core/engine.h"
#include "game/content/register_content.h"
#include "game/play_scene/block_material.h"

namespace game {
namespace {

std::shared_ptr<const engine::Image> Checker() {
    auto image = std::make_shared<engine::Image>("MissingMaterial", 8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // Squares are 4 pixels wide: (0,0) and (4,4) give sums 0 and 2, so magenta, while
            // (4,0) gives 1, so black.
            const bool magenta = ((x / 4) + (y / 4)) % 2 == 0;
            std::uint8_t* p = &image->rgba[static_cast<std::size_t>((y * 8 + x) * 4)];
            p[0] = magenta ? 255 : 0;
            p[1] = 0;
            p[2] = magenta ? 255 : 0;
            p[3] = 255;
        }
    image->filter = engine::TextureFilter::Point;
    return image;
}

struct ListSlot {
    // MaterialList has no default constructor, so the engine's service is this empty holder, which
    // Of fills.
    std::unique_ptr<MaterialList> list;
};

}  // namespace

MaterialList::MaterialList(engine::Engine& engine)
    : block_materials(kCount), block_sprites(kCount), engine_(engine), fallback_image_(Checker()) {
    fallback_ = std::make_shared<engine::Material>(engine::MaterialShader::Standard, "MissingMaterial");
    fallback_->SetMainTexture(fallback_image_);
}

engine::MaterialPtr MaterialList::Material(int num) {
    if (num < 0 || num >= kCount) return fallback_;
    auto& slot = block_materials[static_cast<std::size_t>(num)];
    // A failed creation leaves the slot null, so the next call tries again; the fallback is never
    // stored in the table.
    if (!slot) slot = BlockMaterial(engine_, num);
    return slot ? slot : fallback_;
}

std::shared_ptr<const engine::Image> MaterialList::Sprite(int num) {
    if (num < 0 || num >= kCount) return fallback_image_;
    auto& slot = block_sprites[static_cast<std::size_t>(num)];
    if (!slot) slot = engine_.resources().Load<engine::Image>(MaterialPath(num));
    return slot ? slot : fallback_image_;
}

MaterialList& MaterialList::Of(engine::Engine& engine) {
    ListSlot& slot = engine.Service<ListSlot>();
    if (!slot.list) slot.list = std::make_unique<MaterialList>(engine);
    return *slot.list;
}

}  // namespace game
