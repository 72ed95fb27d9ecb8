/*
 * Appends quads and triangles to the vertex and index lists of a mesh, leaving what is already
 * there in place.
 */
#include "engine/ui/ui_mesh.h"

namespace engine::ui {

// (x0, y0) is the lower-left corner; v0 belongs to the lower edge.
void UiMesh::AddQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, math::Color32 c) {
    // Taken before the new vertices go in, since indices count from the start of the mesh: a
    // second quad gets 4, 5, 6 and 4, 6, 7.
    const auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.push_back({x0, y0, u0, v0, c});
    vertices.push_back({x0, y1, u0, v1, c});
    vertices.push_back({x1, y1, u1, v1, c});
    vertices.push_back({x1, y0, u1, v0, c});
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void UiMesh::AddTriangle(const UiVertex& a, const UiVertex& b, const UiVertex& c) {
    const auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.push_back(a);
    vertices.push_back(b);
    vertices.push_back(c);
    indices.insert(indices.end(), {base, base + 1, base + 2});
}

}  // namespace engine::ui
