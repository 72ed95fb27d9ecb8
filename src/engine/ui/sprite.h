// Sprite: a region of an engine::Image used by UI images (icons, panels, nine-sliced frames).
// Sprites are shared resources: register them with Resources under a path ("Icons/Sword") and
// hand the same shared_ptr to every image that shows them.
#pragma once

#include <memory>
#include <string>

#include "engine/core/image.h"
#include "math/vec4.h"

namespace engine::ui {

struct Sprite {
    std::string name;
    std::shared_ptr<const engine::Image> texture;
    // The region in texture pixels, from the top-left corner of the image (rows go down).
    float x = 0, y = 0, width = 0, height = 0;
    // Nine-slice borders in pixels: left, bottom, right, top.
    math::Vec4 border{};

    // A sprite covering the whole texture; nullptr for a missing or empty texture.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<const engine::Image> texture, std::string name = {},
                                          math::Vec4 border = {}) {
        if (!texture || texture->Empty()) return nullptr;
        auto s = std::make_shared<Sprite>();
        s->name = name.empty() ? texture->name : std::move(name);
        s->texture = std::move(texture);
        s->width = static_cast<float>(s->texture->width);
        s->height = static_cast<float>(s->texture->height);
        s->border = border;
        return s;
    }

    // Texture coordinates of the region (v = 0 at the top row).
    float u0() const { return texture && texture->width > 0 ? x / texture->width : 0; }
    float u1() const { return texture && texture->width > 0 ? (x + width) / texture->width : 1; }
    float vTop() const { return texture && texture->height > 0 ? y / texture->height : 0; }
    float vBottom() const { return texture && texture->height > 0 ? (y + height) / texture->height : 1; }
};

}  // namespace engine::ui
