/*
 * Builds meshes by appending transformed copies of other meshes, either as full vertices or as
 * compact ones with packed normals and half-float texture coordinates. Positions go through the
 * transform, normals through its inverse transpose, and indices are shifted by the number of
 * vertices already present. Append refreshes the bounds and version itself; the other append
 * methods leave that to the caller, who finishes with Changed or ChangedFrom. That way many parts
 * can be joined with one bounds pass at the end.
 */
#include "engine/render/mesh.h"

#include <cmath>

#include "math/half_float.h"
#include "math/mat4.h"

namespace engine {

void Mesh::Changed() {
    bounds_ = Bounds{};
    for (const MeshVertex& v : vertices) bounds_.Encapsulate(v.position);
    for (const CompactVertex& v : compact) bounds_.Encapsulate(v.position);
    ++version;
}

// Cheaper than Changed after appending: with 100 vertices present and 20 added, passing 100 visits
// just the new ones. Bounds can only grow this way, so moving or removing earlier vertices calls
// for Changed.
void Mesh::ChangedFrom(std::size_t first_vertex) {
    if (first_vertex == 0) bounds_ = Bounds{};
    for (std::size_t i = first_vertex; i < vertices.size(); ++i) bounds_.Encapsulate(vertices[i].position);
    for (std::size_t i = first_vertex; i < compact.size(); ++i) bounds_.Encapsulate(compact[i].position);
    ++version;
}

// Indices must form whole triangles, sit in just one of the two index lists, and point at existing
// vertices.
bool Mesh::IsValid() const {
    if (IndexCount() % 3 != 0 || (!indices.empty() && !short_indices.empty())) return false;
    for (std::uint32_t i : indices)
        if (i >= VertexCount()) return false;
    for (std::uint16_t i : short_indices)
        if (i >= VertexCount()) return false;
    return true;
}

void Mesh::Append(const Mesh& other, const math::Mat4& transform, math::Color tint) {
    AppendGeometry(other, transform, tint);
    Changed();
}

namespace {

// With base 10, corners 0, 1, 2 become 10, 11, 12, or 10, 12, 11 when mirrored. The cast does not
// check the range, so the caller picks an Index type wide enough for the highest vertex.
template <typename Index>
void AppendIndices(std::vector<Index>& indices, const Mesh& other, std::uint32_t base, bool mirrored) {
    // A mirroring transform turns clockwise corners anticlockwise: swap two corners back.
    for (std::size_t t = 0; t + 2 < other.indices.size(); t += 3) {
        indices.push_back(static_cast<Index>(base + other.indices[t]));
        indices.push_back(static_cast<Index>(base + other.indices[mirrored ? t + 2 : t + 1]));
        indices.push_back(static_cast<Index>(base + other.indices[mirrored ? t + 1 : t + 2]));
    }
}

// With 65536 vertices the highest index is 65535, the largest a 16-bit index can hold.
constexpr std::size_t kShortIndexVertices = 65536;

// Clamping first keeps a length slightly over 1 from overflowing; -1 maps to -32767, so both signs
// scale alike.
std::int16_t NormalComponent(float c) {
    return static_cast<std::int16_t>(std::lround(std::fmax(-1.0f, std::fmin(1.0f, c)) * 32767.0f));
}

}  // namespace

void Mesh::AppendGeometry(const Mesh& other, const math::Mat4& transform, math::Color tint) {
    // Normals go through the inverse transpose so that non-uniformly scaled parts stay lit right.
    const math::Mat4 normal_matrix = transform.Inverse().Transpose();
    const std::uint32_t base = static_cast<std::uint32_t>(vertices.size());
    const bool tinted = tint != math::Color::White();
    for (MeshVertex v : other.vertices) {
        v.position = transform.MultiplyPoint3x4(v.position);
        v.normal = normal_matrix.MultiplyVector(v.normal).Normalized();
        // A white tint would change nothing, so the unpacking and repacking of each colour is
        // skipped.
        if (tinted) {
            const math::Color own{(v.color & 0xff) / 255.0f, ((v.color >> 8) & 0xff) / 255.0f,
                                  ((v.color >> 16) & 0xff) / 255.0f, ((v.color >> 24) & 0xff) / 255.0f};
            v.color = PackColor(own * tint);
        }
        vertices.push_back(v);
    }
    AppendIndices(indices, other, base, transform.Determinant() < 0);
    if (!layers.empty() || !other.layers.empty()) {
        // Layers stay empty until some part needs them; the vertices from before this append are
        // then filled in with layer 0.
        layers.resize(base, 0);
        for (std::size_t i = 0; i < other.vertices.size(); ++i) layers.push_back(i < other.layers.size() ? other.layers[i] : 0);
    }
}

void Mesh::AppendLayered(const Mesh& other, const math::Mat4& transform, std::uint16_t layer) {
    const std::size_t base = vertices.size();
    AppendGeometry(other, transform);
    // An empty list already means layer 0 throughout, so nothing needs storing.
    if (layer == 0 && layers.empty()) return;
    // Cuts off any layers AppendGeometry copied from the other mesh, so that the given layer
    // replaces them. Appending 3 vertices to 4 unlayered ones with layer 2 gives 0, 0, 0, 0, 2, 2,
    // 2.
    layers.resize(base, 0);
    layers.resize(vertices.size(), layer);
}

void Mesh::AppendCompact(const Mesh& other, const math::Mat4& transform, std::uint16_t layer) {
    const math::Mat4 normal_matrix = transform.Inverse().Transpose();
    const std::uint32_t base = static_cast<std::uint32_t>(compact.size());
    for (const MeshVertex& v : other.vertices) {
        CompactVertex c;
        c.position = transform.MultiplyPoint3x4(v.position);
        const math::Vec3 n = normal_matrix.MultiplyVector(v.normal).Normalized();
        c.normal[0] = NormalComponent(n.x);
        c.normal[1] = NormalComponent(n.y);
        c.normal[2] = NormalComponent(n.z);
        c.layer = layer;
        c.uv[0] = math::FloatToHalf(v.uv.x);
        c.uv[1] = math::FloatToHalf(v.uv.y);
        c.color = v.color;
        compact.push_back(c);
    }
    const bool mirrored = transform.Determinant() < 0;
    // Tested after the new vertices are in, so the count covers every index about to be written.
    // Once the 32-bit list is in use, the mesh stays with it.
    if (indices.empty() && compact.size() <= kShortIndexVertices) {
        AppendIndices(short_indices, other, base, mirrored);
        return;
    }
    // Growing from 65000 to 66000 vertices lands here: the short indices already count from the
    // mesh's start, so they widen unchanged, and emptying their list keeps just one in use.
    if (!short_indices.empty()) {
        indices.insert(indices.end(), short_indices.begin(), short_indices.end());
        short_indices = {};
    }
    AppendIndices(indices, other, base, mirrored);
}

}  // namespace engine
