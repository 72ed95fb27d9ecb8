// MaterialList: the block materials and their preview images, numbered 0..108, shared by every
// block, debris piece and ground plane of the scene. Entries are made on first use from the
// generated material textures. A number outside the table gives a clearly marked fallback (a
// magenta and black checker) instead of nothing, so a damaged save still shows where its odd
// blocks are; the block keeps its number.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/image.h"
#include "engine/render/material.h"

namespace engine {
class Engine;
}

namespace game {

class MaterialList {
public:
    static constexpr int kCount = 109;

    explicit MaterialList(engine::Engine& engine);

    std::vector<engine::MaterialPtr> block_materials;                // entry N: material number N
    std::vector<std::shared_ptr<const engine::Image>> block_sprites;  // entry N: its picture

    // The material of `num`, made on first use; the fallback for numbers outside 0..108.
    engine::MaterialPtr Material(int num);
    // The picture of `num`; the fallback's checker for numbers outside 0..108.
    std::shared_ptr<const engine::Image> Sprite(int num);
    const engine::MaterialPtr& Fallback() const { return fallback_; }

    // The scene's list (one per engine), made on first use.
    static MaterialList& Of(engine::Engine& engine);

private:
    engine::Engine& engine_;
    engine::MaterialPtr fallback_;
    std::shared_ptr<const engine::Image> fallback_image_;
};

}  // namespace game
