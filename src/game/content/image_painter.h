// ImagePainter: draws filled shapes and bitmap text into an engine::Image for generated
// content (block materials, item icons). Shapes cover the pixels whose centres lie inside
// them, with no anti-aliasing, which keeps the blocky look under point filtering. Colours are
// blended over what is there by their alpha; coordinates are pixels, y down.
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/image.h"
#include "math/color.h"
#include "math/vec2.h"

namespace game {

class ImagePainter {
public:
    explicit ImagePainter(engine::Image& image) : image_(image) {}

    engine::Image& image() { return image_; }
    int width() const { return image_.width; }
    int height() const { return image_.height; }

    void Fill(math::Color c);
    // Blends c over one pixel; outside the image nothing happens.
    void Blend(int x, int y, math::Color c);
    // Replaces one pixel (no blending).
    void Set(int x, int y, math::Color c);
    math::Color Get(int x, int y) const { return image_.GetPixel(x, y).ToColor(); }

    void Rect(float x, float y, float w, float h, math::Color c);
    // Makes the pixels of a rectangle fully transparent.
    void Clear(float x, float y, float w, float h);
    void Circle(float cx, float cy, float r, math::Color c);
    void Ellipse(float cx, float cy, float rx, float ry, math::Color c);
    void Ring(float cx, float cy, float r, float width, math::Color c);
    // A filled polygon (even-odd rule), points in order.
    void Polygon(const std::vector<math::Vec2>& points, math::Color c);
    // A straight stroke with square ends of the given width.
    void Line(float x0, float y0, float x1, float y1, float width, math::Color c);
    // Text in a small bitmap font; `scale` pixels per font unit (capitals are 7 units tall,
    // about 6 wide). Returns the width drawn.
    float Text(float x, float y, float scale, std::string_view text, math::Color c);
    static float TextWidth(std::string_view text, float scale);
    // Colours every fully transparent pixel that touches an opaque one (4-neighbourhood).
    void Outline(math::Color c);

private:
    engine::Image& image_;
};

}  // namespace game
