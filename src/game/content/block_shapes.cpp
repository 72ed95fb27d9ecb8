/*
 * Builds block, door and sign geometry from constant tables. The box centre relative to the pivot
 * is worked out from a row's size and name, and both the mesh and the cell centres use it, so they
 * stay aligned. Meshes are made on first request and kept in static maps, so later callers share
 * them.
 */
#include "game/content/block_shapes.h"

#include <array>
#include <map>
#include <memory>
#include <string>

#include "engine/render/mesh_builder.h"
#include "math/mat4.h"

namespace game {
namespace {

// Keep each unturned row ahead of its 90 form, because a lookup by shape name takes the first
// match. A turned row swaps the x and z sizes: {4, 1, 2} becomes {2, 1, 4}.
constexpr std::array<BlockShape, 13> kShapes{{
    {"Blockx1x2x", "x1x2x", {1, 2, 1}},
    {"Blockx2x1x", "x2x1x", {2, 1, 1}},
    {"Blockx2x1x90", "x2x1x", {1, 1, 2}},
    {"Blockx2x1x2x", "x2x1x2x", {2, 1, 2}},
    {"Blockx2x2x", "x2x2x", {2, 2, 1}},
    {"Blockx2x2x90", "x2x2x", {1, 2, 2}},
    {"Blockx4x2x", "x4x2x", {4, 2, 1}},
    {"Blockx4x2x90", "x4x2x", {1, 2, 4}},
    {"Blockx4x1x2x", "x4x1x2x", {4, 1, 2}},
    {"Blockx4x1x2x90", "x4x1x2x", {2, 1, 4}},
    {"Blockx4x1x", "x4x1x", {4, 1, 1}},
    {"Blockx4x1x90", "x4x1x", {1, 1, 4}},
    {"Blockx4x1x4x", "x4x1x4x", {4, 1, 4}},
}};

// A door leaf 1 wide and 2 high whose base lies 0.75 below its pivot (doors and signs are not
// lowered onto the block grid), with a handle on the +z side; a sign board on a post, the post's
// foot 0.75 below the pivot.
const engine::ShapePart kDoor[] = {
    {engine::ShapeKind::Box, {0, 0.25f, 0}, {}, {1.0f, 2.0f, 0.12f}, {0.55f, 0.36f, 0.2f, 1}},
    {engine::ShapeKind::Box, {0, 0.25f, 0.0f}, {}, {0.84f, 1.84f, 0.14f}, {0.62f, 0.42f, 0.25f, 1}},
    {engine::ShapeKind::Sphere, {0.36f, 0.2f, 0.1f}, {}, {0.09f, 0.09f, 0.09f}, {0.85f, 0.75f, 0.3f, 1}},
};
const engine::ShapePart kSign[] = {
    {engine::ShapeKind::Box, {0, -0.3f, 0}, {}, {0.1f, 0.9f, 0.1f}, {0.45f, 0.3f, 0.16f, 1}},
    {engine::ShapeKind::Box, {0, 0.4f, 0}, {}, {1.0f, 0.6f, 0.08f}, {0.78f, 0.6f, 0.38f, 1}},
};

}  // namespace

std::span<const BlockShape> BlockShapes() { return kShapes; }

const BlockShape* FindBlockShape(std::string_view name) {
    for (const BlockShape& s : kShapes)
        if (s.template_name == name) return &s;
    for (const BlockShape& s : kShapes)
        if (s.shape_name == name) return &s;  // the first of a shape is its unturned form
    return nullptr;
}

math::Vec3 BlockShapeCentre(const BlockShape& shape) {
    // The sign comes from the name's ending, not the size: depth 2 gives z = -0.5 unturned and 0.5
    // turned.
    const bool turned = shape.template_name.ends_with("90");
    const float half_z = (shape.size.z - 1) * 0.5f;
    return {(shape.size.x - 1) * 0.5f, (shape.size.y - 1) * 0.5f, turned ? half_z : -half_z};
}

engine::MeshPtr BlockShapeMesh(const BlockShape& shape) {
    // The keys are views, so template_name must point at text that lives as long as the program,
    // as the literals in the table do.
    static std::map<std::string_view, engine::MeshPtr> cache;
    auto it = cache.find(shape.template_name);
    if (it != cache.end()) return it->second;
    auto mesh = std::make_shared<engine::Mesh>(std::string(shape.template_name));
    mesh->Append(engine::meshes::Box(shape.size, true), math::Mat4::Translate(BlockShapeCentre(shape)));
    cache.emplace(shape.template_name, mesh);
    return mesh;
}

// For x2x1x2x the box centre is (0.5, 0, -0.5), so the first cell lies at x = 0.5 - 1 + 0.5 = 0
// and z = -0.5 - 1 + 0.5 = -1. The pivot's own cell (0, 0, 0) comes third.
std::vector<math::Vec3> BlockCellCentres(const BlockShape& shape) {
    std::vector<math::Vec3> out;
    const int nx = static_cast<int>(shape.size.x), ny = static_cast<int>(shape.size.y), nz = static_cast<int>(shape.size.z);
    for (int y = 0; y < ny; ++y)
        for (int z = 0; z < nz; ++z)
            for (int x = 0; x < nx; ++x)
                out.push_back(BlockShapeCentre(shape) +
                              math::Vec3{-shape.size.x * 0.5f + 0.5f + static_cast<float>(x),
                                         -shape.size.y * 0.5f + 0.5f + static_cast<float>(y),
                                         -shape.size.z * 0.5f + 0.5f + static_cast<float>(z)});
    return out;
}

std::span<const engine::ShapePart> MechanismParts(std::string_view name) {
    if (name == "MechanismDoor") return kDoor;
    if (name == "MechanismSign") return kSign;
    return {};
}

engine::MeshPtr MechanismMesh(std::string_view name) {
    // The keys own their text because name may be a view of a temporary string.
    static std::map<std::string, engine::MeshPtr, std::less<>> cache;
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    const auto parts = MechanismParts(name);
    // Unknown names leave before the insertion, so they take up no cache entry.
    if (parts.empty()) return nullptr;
    auto mesh = std::make_shared<engine::Mesh>(engine::meshes::Composite(parts, name));
    cache.emplace(std::string(name), mesh);
    return mesh;
}

}  // namespace game
