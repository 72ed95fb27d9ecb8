// Shape lists: small vector drawings kept as data (item pictograms, emblems on block
// materials). In the tables a shape is a JSON array: its kind, its numbers, then its colour,
// e.g. ["rect", x, y, w, h, "#ff8800"], ["circle", cx, cy, r, "$c"],
// ["poly", x1, y1, x2, y2, x3, y3, ..., "$d"], ["line", x0, y0, x1, y1, width, "#000"],
// ["ring", cx, cy, r, width, "$l"], ["ellipse", cx, cy, rx, ry, "$k"],
// ["text", x, y, scale, "TNT", "#fff"] and ["clear", x, y, w, h] (makes pixels transparent).
// A colour is "#RGB[A]", "#RRGGBB[AA]", or a slot of the palette the drawing is used with.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "game/content/image_painter.h"
#include "math/color.h"

namespace game {

// The colours a drawing refers to by slot: "$c" the body colour, "$d" a darker and "$l" a
// lighter shade of it, "$a" the accent, "$k" the outline colour.
struct ShapePalette {
    math::Color body = math::Color::White();
    math::Color accent = math::Color::White();
    math::Color outline = {0.09f, 0.09f, 0.1f, 1};

    static ShapePalette FromBody(math::Color body, math::Color accent);
};

struct Shape {
    enum class Kind { Rect, Circle, Ellipse, Ring, Poly, Line, Text, Clear };
    Kind kind = Kind::Rect;
    std::vector<float> numbers;
    std::string text;
    math::Color color = math::Color::White();
    char slot = 0;  // 'c', 'd', 'l', 'a', 'k' for a palette colour; 0 for `color`
};

using ShapeList = std::vector<Shape>;

// Reads a JSON array of shapes. Returns "" or the first fault; never throws.
std::string ParseShapeList(const nlohmann::json& list, ShapeList& out);

// Draws the shapes in order, scaled by `scale` and moved by (dx, dy).
void DrawShapes(ImagePainter& painter, const ShapeList& shapes, const ShapePalette& palette, float scale = 1,
                float dx = 0, float dy = 0);

}  // namespace game
