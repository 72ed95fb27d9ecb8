// DrawList2D: triangles with texture and clip rectangle, produced by the UI for each canvas every
// frame and drawn by the renderer after the 3D scene. Screen-space lists use pixel coordinates
// with the origin at the bottom-left (y up); world-space lists are placed by `world_matrix`
// (one unit of the list = one world unit after that matrix) and drawn with the scene camera.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/image.h"
#include "math/mat4.h"

namespace engine {

struct Vertex2D {
    float x = 0, y = 0;
    float u = 0, v = 0;          // v = 0 at the top row of the image
    std::uint32_t rgba = 0xffffffffu;  // r in the lowest byte
};

struct DrawCommand2D {
    std::shared_ptr<const Image> texture;  // nullptr: plain colour
    // Scissor in the list's own coordinates; width <= 0 means no clipping.
    float clip_x = 0, clip_y = 0, clip_w = 0, clip_h = 0;
    std::uint32_t first_index = 0;
    std::uint32_t index_count = 0;
};

struct DrawList2D {
    std::vector<Vertex2D> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<DrawCommand2D> commands;
    int sort_order = 0;            // lists draw in ascending order
    bool world_space = false;
    math::Mat4 world_matrix = math::Mat4::Identity();

    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
    }
};

}  // namespace engine
