// UiMesh: the triangles of one graphic in its rectangle's local space, before the canvas places
// them. Graphics fill it; mesh modifiers (Outline, Shadow) rework it.
#pragma once

#include <cstdint>
#include <vector>

#include "math/color.h"

namespace engine::ui {

struct UiVertex {
    float x = 0, y = 0;
    float u = 0, v = 0;  // v = 0 at the top row of the texture
    math::Color32 color{255, 255, 255, 255};
};

struct UiMesh {
    std::vector<UiVertex> vertices;
    std::vector<std::uint32_t> indices;

    void Clear() {
        vertices.clear();
        indices.clear();
    }
    bool Empty() const { return indices.empty(); }
    // Corners bottom-left, top-left, top-right, bottom-right; uv of the same corners.
    void AddQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, math::Color32 c);
    void AddTriangle(const UiVertex& a, const UiVertex& b, const UiVertex& c);
};

}  // namespace engine::ui
