#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/mesh_builder.h"
#include "math/half_float.h"
#include "math/mat4.h"
#include "math/quat.h"

using engine::Mesh;
using math::Vec3;
namespace meshes = engine::meshes;

namespace {

// The front of a triangle is the side from which its corners run clockwise; in this left-handed
// world that is the side Cross(b - a, c - a) points to.
Vec3 FrontNormal(const Mesh& m, std::size_t t) {
    const Vec3 a = m.vertices[m.indices[t]].position, b = m.vertices[m.indices[t + 1]].position,
               c = m.vertices[m.indices[t + 2]].position;
    return Vec3::Cross(b - a, c - a);
}

// Every triangle of a convex closed shape faces away from its centre, and agrees with the
// vertex normals.
void ExpectOutwardFacing(const Mesh& m, const std::string& name) {
    ASSERT_TRUE(m.IsValid()) << name;
    ASSERT_FALSE(m.indices.empty()) << name;
    const Vec3 centre = m.bounds().center();
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        const Vec3 n = FrontNormal(m, t);
        if (n.SqrLength() < 1e-12f) continue;  // a pole's sliver
        const Vec3 centroid = (m.vertices[m.indices[t]].position + m.vertices[m.indices[t + 1]].position +
                               m.vertices[m.indices[t + 2]].position) / 3.0f;
        EXPECT_GT(Vec3::Dot(n, centroid - centre), 0) << name << " triangle " << t / 3;
        EXPECT_GT(Vec3::Dot(n, m.vertices[m.indices[t]].normal), 0) << name << " triangle " << t / 3;
    }
    for (const engine::MeshVertex& v : m.vertices) EXPECT_NEAR(v.normal.Length(), 1.0f, 1e-4f) << name;
}

TEST(Meshes, ClosedShapesFaceOutwardsWithUnitNormalsAndTheirSizes) {
    struct Case {
        const char* name;
        Mesh mesh;
        Vec3 size;
    };
    const Case cases[] = {
        {"cube", meshes::Box(), {1, 1, 1}},
        {"long box", meshes::Box({4, 1, 2}), {4, 1, 2}},
        {"sphere", meshes::Sphere(0.5f, 16, 8), {1, 1, 1}},
        {"coarse sphere", meshes::Sphere(2.0f, 3, 2), {0, 4, 0}},  // only its height is a full diameter
        {"cylinder", meshes::Cylinder(0.5f, 2.0f, 12), {1, 2, 1}},
        {"capsule", meshes::Capsule(0.5f, 3.0f, 12, 6), {1, 3, 1}},
        {"squat capsule", meshes::Capsule(1.0f, 1.0f), {2, 2, 2}},  // never shorter than its caps
        {"box part", meshes::Part({engine::ShapeKind::Box, {1, 2, 3}, {0, 45, 0}, {1, 1, 1}}), {1.41421f, 1, 1.41421f}},
    };
    for (const Case& c : cases) {
        ExpectOutwardFacing(c.mesh, c.name);
        const Vec3 size = c.mesh.bounds().size();
        for (int axis = 0; axis < 3; ++axis)
            if (c.size[axis] > 0) {
                EXPECT_NEAR(size[axis], c.size[axis], 1e-3f) << c.name << " axis " << axis;
            }
    }
}

TEST(Meshes, PlaneFacesUpAndTilesItsTexture) {
    const Mesh plane = meshes::Plane(10, 6, 3, 4);
    ASSERT_TRUE(plane.IsValid());
    EXPECT_EQ(plane.TriangleCount(), 3u * 3u * 2u);
    for (std::size_t t = 0; t < plane.indices.size(); t += 3) EXPECT_GT(FrontNormal(plane, t).y, 0);
    float max_u = 0, max_v = 0;
    for (const auto& v : plane.vertices) {
        EXPECT_EQ(v.normal, Vec3::Up());
        max_u = std::max(max_u, v.uv.x);
        max_v = std::max(max_v, v.uv.y);
    }
    EXPECT_FLOAT_EQ(max_u, 4);
    EXPECT_FLOAT_EQ(max_v, 4);
    EXPECT_EQ(plane.bounds().size(), Vec3(10, 0, 6));
}

TEST(Meshes, BoxTextureCoordinatesCanCountWorldUnits) {
    const Mesh box = meshes::Box({4, 1, 2}, true);
    float top_u = 0, top_v = 0;
    for (const auto& v : box.vertices) {
        if (v.normal != Vec3::Up()) continue;
        top_u = std::max(top_u, v.uv.x);
        top_v = std::max(top_v, v.uv.y);
    }
    EXPECT_FLOAT_EQ(top_u, 4);  // along x
    EXPECT_FLOAT_EQ(top_v, 2);  // along z
}

TEST(Meshes, CompositeJoinsPlacedTintedPartsAndMirroringKeepsTheirFronts) {
    const engine::ShapePart parts[] = {
        {engine::ShapeKind::Box, {0, 0.5f, 0}, {}, {2, 1, 1}, {1, 0, 0, 1}},
        {engine::ShapeKind::Cylinder, {0, 2, 0}, {90, 0, 0}, {0.5f, 2, 0.5f}, {0, 0, 1, 1}},
    };
    const Mesh m = meshes::Composite(parts, "Cart");
    EXPECT_EQ(m.name, "Cart");
    EXPECT_EQ(m.vertices.size(), meshes::Part(parts[0]).vertices.size() + meshes::Part(parts[1]).vertices.size());
    ASSERT_TRUE(m.IsValid());
    // The cylinder lies along z after its quarter turn about x: 2 long in z, 0.5 across in y.
    const Mesh lying = meshes::Part(parts[1]);
    EXPECT_NEAR(lying.bounds().size().z, 2, 1e-4f);
    EXPECT_NEAR(lying.bounds().size().y, 0.5f, 1e-4f);
    EXPECT_NEAR(lying.bounds().center().y, 2, 1e-4f);
    // Part colours are multiplied into the vertex colours.
    EXPECT_EQ(m.vertices.front().color, engine::PackColor({1, 0, 0, 1}));
    EXPECT_EQ(m.vertices.back().color, engine::PackColor({0, 0, 1, 1}));

    Mesh mirrored;
    mirrored.Append(meshes::Box({1, 2, 3}), math::Mat4::Scale({-1, 1, 1}));
    ExpectOutwardFacing(mirrored, "mirrored box");
}

TEST(Meshes, ValidityCatchesBadIndices) {
    Mesh m = meshes::Box();
    EXPECT_TRUE(m.IsValid());
    m.indices.push_back(0);
    EXPECT_FALSE(m.IsValid());  // not a multiple of three
    m.indices.back() = 0;
    m.indices.push_back(0);
    m.indices.push_back(static_cast<std::uint32_t>(m.vertices.size()));
    EXPECT_FALSE(m.IsValid());  // points past the vertices
}

}  // namespace

// Appends that say where they began keep the bounds a full recount would give, layers included.
TEST(Meshes, AppendingOnlyGrowsTheBoundsAndTheLayersByWhatWasAppended) {
    struct Case {
        const char* name;
        Vec3 first, second;  // where two unit boxes go
    };
    const Case cases[] = {
        {"the second beyond the first", {0, 0, 0}, {5, 1, 0}},
        {"the second below and behind", {0, 0, 0}, {-3, -2, -7}},
        {"the second inside the first's box", {0, 0, 0}, {0.1f, 0, 0}},
    };
    for (const Case& c : cases) {
        Mesh appended, recounted;
        for (Mesh* m : {&appended, &recounted}) m->AppendLayered(meshes::Box(), math::Mat4::Translate(c.first), 0);
        appended.ChangedFrom(0);
        const std::size_t from = appended.vertices.size();
        for (Mesh* m : {&appended, &recounted}) m->AppendLayered(meshes::Box(), math::Mat4::Translate(c.second), 3);
        appended.ChangedFrom(from);
        recounted.Changed();
        EXPECT_EQ(appended.bounds().min, recounted.bounds().min) << c.name;
        EXPECT_EQ(appended.bounds().max, recounted.bounds().max) << c.name;
        ASSERT_EQ(appended.layers.size(), appended.vertices.size()) << c.name;
        EXPECT_EQ(appended.layers.front(), 0) << c.name;
        EXPECT_EQ(appended.layers.back(), 3) << c.name;
    }
}

// A merged chunk's compact copy holds what the wide one would: the same world positions and
// bounds, the same triangles and winding (mirrored parts included), normals to 1/32767, exact
// coordinates for a block's tiling, and the layer on every vertex.
TEST(Meshes, CompactAppendsHoldWhatWideAppendsHold) {
    struct Case {
        const char* name;
        Mesh part;
        math::Mat4 transform;
        std::uint16_t layer;
    };
    const Case cases[] = {
        {"a moved block", meshes::Box({1, 2, 1}, true), math::Mat4::Translate({3, 1, -2}), 0},
        {"a turned, tiled slab on layer 7", meshes::Box({4, 0.5f, 2}, true),
         math::Mat4::TRS({-5, 0, 40}, math::Quat::Euler(0, 90, 0), {1, 1, 1}), 7},
        {"a mirrored, stretched block", meshes::Box(), math::Mat4::TRS({1, 1, 1}, math::Quat::Identity(), {-1, 2, 1}), 255},
        {"a leaning cylinder", meshes::Cylinder(0.5f, 1, 12), math::Mat4::TRS({0, 2, 0}, math::Quat::Euler(30, 10, 0), {1, 1, 1}), 3},
    };
    for (const Case& c : cases) {
        Mesh wide, compact;
        wide.AppendLayered(c.part, c.transform, c.layer);
        compact.AppendCompact(c.part, c.transform, c.layer);
        wide.Changed();
        compact.Changed();
        EXPECT_TRUE(compact.vertices.empty() && compact.layers.empty()) << c.name;
        ASSERT_EQ(compact.compact.size(), wide.vertices.size()) << c.name;
        EXPECT_TRUE(compact.indices.empty()) << c.name << ": a few vertices take 16-bit indices";
        EXPECT_EQ(std::vector<std::uint32_t>(compact.short_indices.begin(), compact.short_indices.end()), wide.indices) << c.name;
        EXPECT_TRUE(compact.IsValid()) << c.name;
        EXPECT_EQ(compact.bounds().min, wide.bounds().min) << c.name;
        EXPECT_EQ(compact.bounds().max, wide.bounds().max) << c.name;
        for (std::size_t v = 0; v < wide.vertices.size(); ++v) {
            const engine::MeshVertex& w = wide.vertices[v];
            const engine::CompactVertex& k = compact.compact[v];
            EXPECT_EQ(k.position, w.position) << c.name << " vertex " << v;
            const float n[3] = {w.normal.x, w.normal.y, w.normal.z};
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(k.normal[i] / 32767.0f, n[i], 0.5f / 32767) << c.name << " vertex " << v;
            EXPECT_NEAR(math::HalfToFloat(k.uv[0]), w.uv.x, std::fabs(w.uv.x) / 2048) << c.name << " vertex " << v;
            EXPECT_NEAR(math::HalfToFloat(k.uv[1]), w.uv.y, std::fabs(w.uv.y) / 2048) << c.name << " vertex " << v;
            EXPECT_EQ(k.color, w.color) << c.name;
            EXPECT_EQ(k.layer, c.layer) << c.name;
        }
    }
    // Block sizes in halves and quarters tile exactly.
    Mesh tiled;
    tiled.AppendCompact(meshes::Box({2.5f, 0.25f, 7}, true), math::Mat4::Identity(), 0);
    for (const engine::CompactVertex& k : tiled.compact) {
        const float u = math::HalfToFloat(k.uv[0]), v = math::HalfToFloat(k.uv[1]);
        for (float t : {u, v}) EXPECT_TRUE(t == 0 || t == 2.5f || t == 0.25f || t == 7) << t;
    }
}

// A chunk's indices are 16-bit while its vertices fit them; the append that passes 65,536
// vertices moves them to 32 bits, keeping every triangle, and later appends stay there.
TEST(Meshes, CompactIndicesWidenPastSixteenBitsAndKeepTheirTriangles) {
    struct Case {
        const char* name;
        int boxes;  // of 24 vertices each
        bool wide;
    };
    const Case cases[] = {
        {"one box", 1, false},
        {"the last box that fits (65,520 vertices)", 2730, false},
        {"one box more (65,544 vertices)", 2731, true},
        {"well past", 3000, true},
    };
    const Mesh box = meshes::Box();
    for (const Case& c : cases) {
        Mesh compact, wide;
        for (int i = 0; i < c.boxes; ++i) {
            // Every other box mirrored, so that the swapped corners are carried over too.
            const math::Mat4 t = math::Mat4::TRS({static_cast<float>(i % 50), static_cast<float>(i / 50), 0}, math::Quat::Identity(),
                                                 {i % 2 ? -1.0f : 1.0f, 1, 1});
            compact.AppendCompact(box, t, 0);
            wide.AppendLayered(box, t, 0);
        }
        EXPECT_TRUE(compact.IsValid()) << c.name;
        EXPECT_EQ(compact.TriangleCount(), wide.TriangleCount()) << c.name;
        EXPECT_EQ(compact.short_indices.empty(), c.wide) << c.name;
        EXPECT_EQ(compact.indices.empty(), !c.wide) << c.name;
        const std::vector<std::uint32_t> got = c.wide ? compact.indices
                                                      : std::vector<std::uint32_t>(compact.short_indices.begin(), compact.short_indices.end());
        EXPECT_EQ(got, wide.indices) << c.name;
    }
}
