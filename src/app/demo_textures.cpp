/*
 * Draws the demo's five textures pixel by pixel. Each public function hands Make a lambda that
 * turns a pixel position into a colour, with Noise for soft variation and Hash for differences
 * between cells, and Put stores the result as opaque 8-bit colour. No state is kept between calls:
 * fixed seeds give the same picture each time, and each call makes a new image.
 */
#include "app/demo_textures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace app {
namespace {

// Changing this affects the noise periods below: a pattern tiles when the size divided by the cell
// size equals the period, as with 64 pixels, 8-pixel cells and period 8.
constexpr int kSize = 64;

// A repeatable hash of a cell, 0..1.
float Hash(int x, int y, std::uint32_t seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

// Smooth value noise that tiles every `period` cells.
float Noise(float x, float y, int period, std::uint32_t seed) {
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    // Wraps cell indexes, negative ones too: with period 8, cell 8 reads cell 0 and cell -1 reads
    // cell 7, so opposite edges meet.
    auto at = [&](int i, int j) { return Hash(((i % period) + period) % period, ((j % period) + period) % period, seed); };
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}

// Clamping first keeps the cast in range; the added 0.5 rounds, so 0.5 gives 128 and 1 gives 255.
std::uint8_t Channel(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

void Put(engine::Image& img, int x, int y, float r, float g, float b) {
    img.SetPixel(x, y, {Channel(r), Channel(g), Channel(b), 255});
}

template <class Fn>
std::shared_ptr<const engine::Image> Make(const char* name, Fn&& shade) {
    auto img = std::make_shared<engine::Image>(name, kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) shade(*img, x, y);
    return img;
}

}  // namespace

std::shared_ptr<const engine::Image> GrassTexture() {
    return Make("Grass", [](engine::Image& img, int x, int y) {
        const float n = 0.6f * Noise(x / 8.0f, y / 8.0f, 8, 1) + 0.4f * Noise(x / 2.0f, y / 2.0f, 32, 2);
        const float blade = Hash(x, y, 3) > 0.9f ? 0.08f : 0.0f;
        Put(img, x, y, 0.22f + 0.12f * n, 0.45f + 0.2f * n + blade, 0.16f + 0.06f * n);
    });
}

std::shared_ptr<const engine::Image> BrickTexture() {
    return Make("Brick", [](engine::Image& img, int x, int y) {
        const int row = y / 16;
        // Odd rows shift by half a brick: the upright joints start at x = 0 and 32 in row 0, but
        // at 16 and 48 in row 1.
        const int shifted = x + (row % 2) * 16;
        const bool mortar = (y % 16) < 2 || (shifted % 32) < 2;
        const float n = Noise(x / 4.0f, y / 4.0f, 16, 4);
        const float tone = 0.85f + 0.3f * Hash(shifted / 32, row, 5);
        if (mortar)
            Put(img, x, y, 0.72f + 0.1f * n, 0.7f + 0.1f * n, 0.66f + 0.1f * n);
        else
            Put(img, x, y, (0.62f + 0.12f * n) * tone, (0.25f + 0.06f * n) * tone, (0.18f + 0.05f * n) * tone);
    });
}

std::shared_ptr<const engine::Image> PlankTexture() {
    return Make("Planks", [](engine::Image& img, int x, int y) {
        const int plank = y / 16;
        // The end joint moves by 23 pixels per plank so that joints do not line up: plank 0 has it
        // at x = 0, plank 1 at 41, plank 2 at 18.
        const bool gap = (y % 16) == 0 || ((x + plank * 23) % 64) == 0;
        const float grain = 0.5f + 0.5f * std::sin((static_cast<float>(x) + 9.0f * Noise(x / 8.0f, y / 3.0f, 8, 6)) * 0.6f);
        const float tone = 0.85f + 0.25f * Hash(plank, 0, 7);
        if (gap)
            Put(img, x, y, 0.28f, 0.18f, 0.1f);
        else
            Put(img, x, y, (0.62f + 0.1f * grain) * tone, (0.43f + 0.07f * grain) * tone, (0.24f + 0.04f * grain) * tone);
    });
}

std::shared_ptr<const engine::Image> StoneTexture() {
    return Make("Stone", [](engine::Image& img, int x, int y) {
        const float n = 0.55f * Noise(x / 8.0f, y / 8.0f, 8, 8) + 0.3f * Noise(x / 4.0f, y / 4.0f, 16, 9) +
                        0.15f * Noise(x / 2.0f, y / 2.0f, 32, 10);
        // Two sides are enough, since the neighbouring repeat brings the other two; a joint is
        // then 2 pixels wide, not 4.
        const bool edge = x < 2 || y < 2;
        const float v = (edge ? 0.35f : 0.45f) + 0.28f * n;
        Put(img, x, y, v, v, v * 1.03f);
    });
}

std::shared_ptr<const engine::Image> TileTexture() {
    return Make("Tiles", [](engine::Image& img, int x, int y) {
        const bool line = (x % 32) < 2 || (y % 32) < 2;
        const bool dark = ((x / 32) + (y / 32)) % 2 == 0;
        // At most 0.08, added to the blue squares and subtracted from the yellow ones, so no
        // channel leaves 0 to 1.
        const float n = Noise(x / 6.0f, y / 6.0f, 10, 11) * 0.08f;
        if (line)
            Put(img, x, y, 0.3f, 0.3f, 0.32f);
        else if (dark)
            Put(img, x, y, 0.2f + n, 0.45f + n, 0.75f + n);
        else
            Put(img, x, y, 0.95f - n, 0.78f - n, 0.2f);
    });
}

}  // namespace app
