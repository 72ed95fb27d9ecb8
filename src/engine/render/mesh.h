// Mesh: CPU-side triangles (positions, normals, texture coordinates, vertex colours) that
// renderers share through std::shared_ptr. Devices upload a mesh the first time it is drawn and
// again whenever `version` changes; an upload lives until the last owner lets the mesh go.
//
// Winding: a triangle's front is the side from which its corners run clockwise. That is what
// the left-handed world's cameras see (see math/mat4.h), so every builder here winds that way.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/bounds.h"
#include "math/color.h"
#include "math/vec2.h"
#include "math/vec3.h"

namespace engine {

struct MeshVertex {
    math::Vec3 position;
    math::Vec3 normal{0, 1, 0};
    math::Vec2 uv;                     // v = 0 at the bottom row of the texture
    std::uint32_t color = 0xffffffffu;  // Color32 packed r in the lowest byte; multiplies the material
};

// A vertex of a merged block chunk, 28 bytes where MeshVertex and its layer take 38: chunks
// hold most of a big map's vertices. The position stays a float (world space, where halves
// would open cracks between blocks); the unit normal keeps 15 bits a component, the texture
// coordinates are halves (exact for the multiples of 1/1024 below 2, and for whole block sizes).
struct CompactVertex {
    math::Vec3 position;
    std::int16_t normal[3] = {0, 32767, 0};  // times 32767, as GL's normalised shorts read it
    std::uint16_t layer = 0;                 // in the texture array of the chunk's material
    std::uint16_t uv[2] = {0, 0};            // half floats (math/half_float.h)
    std::uint32_t color = 0xffffffffu;       // as MeshVertex::color
};
static_assert(sizeof(CompactVertex) == 28);

// Packs a colour the way MeshVertex and the device expect it.
inline std::uint32_t PackColor(math::Color c) {
    const math::Color32 c32 = c.ToColor32();
    return static_cast<std::uint32_t>(c32.r) | (static_cast<std::uint32_t>(c32.g) << 8) |
           (static_cast<std::uint32_t>(c32.b) << 16) | (static_cast<std::uint32_t>(c32.a) << 24);
}

class Mesh {
public:
    std::string name;
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;  // triangle list
    // Per vertex, the layer of a texture-array material (see texture_array.h); empty: all 0.
    std::vector<std::uint16_t> layers;
    // In place of `vertices` and `layers` (then both empty): the vertices in compact form, which
    // a merged chunk fills through AppendCompact. Indices point into this when it is used.
    std::vector<CompactVertex> compact;
    // With `compact`, while its vertices fit 16-bit indices: the triangle list, in place of
    // `indices` (then empty). An append past 65,536 vertices moves it to `indices`.
    std::vector<std::uint16_t> short_indices;
    std::uint64_t version = 1;           // bump (or call Changed) after editing

    Mesh() = default;
    explicit Mesh(std::string n) : name(std::move(n)) {}

    // Recomputes the bounds and bumps the version.
    void Changed();
    // Changed after appending only: the vertices before `first_vertex` are as they were, so the
    // bounds grow by the rest alone.
    void ChangedFrom(std::size_t first_vertex);
    const Bounds& bounds() const { return bounds_; }
    std::size_t IndexCount() const { return indices.size() + short_indices.size(); }
    std::size_t TriangleCount() const { return IndexCount() / 3; }
    std::size_t VertexCount() const { return vertices.size() + compact.size(); }
    // Every index points at a vertex and the index count is a multiple of 3.
    bool IsValid() const;

    // Appends another mesh, moved by `transform` (normals turned with it) and tinted by `tint`
    // (multiplied into its vertex colours).
    void Append(const Mesh& other, const math::Mat4& transform, math::Color tint = math::Color::White());
    // The same without Changed, for many appends in a row (call Changed once after them).
    void AppendGeometry(const Mesh& other, const math::Mat4& transform, math::Color tint = math::Color::White());
    // AppendGeometry with every appended vertex on texture-array layer `layer`.
    void AppendLayered(const Mesh& other, const math::Mat4& transform, std::uint16_t layer);
    // AppendLayered into `compact`, for a mesh that holds only compact vertices.
    void AppendCompact(const Mesh& other, const math::Mat4& transform, std::uint16_t layer);

private:
    Bounds bounds_;
};

using MeshPtr = std::shared_ptr<const Mesh>;

}  // namespace engine
