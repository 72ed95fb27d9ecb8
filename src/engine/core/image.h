// Image: CPU-side RGBA8 pixels (row 0 at the top). Textures, sprites, font atlases and generated
// block materials are Images; the renderer uploads them and re-uploads when `version` changes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "math/color.h"

namespace engine {

enum class TextureFilter : std::uint8_t { Point, Bilinear };
enum class TextureWrap : std::uint8_t { Repeat, Clamp };

struct Image {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes
    TextureFilter filter = TextureFilter::Bilinear;
    TextureWrap wrap = TextureWrap::Repeat;
    std::uint64_t version = 1;       // bump after changing pixels

    Image() = default;
    Image(std::string n, int w, int h) : name(std::move(n)), width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4, 255) {}

    bool Empty() const { return width <= 0 || height <= 0; }
    void SetPixel(int x, int y, math::Color32 c) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
    math::Color32 GetPixel(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
        const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

}  // namespace engine
