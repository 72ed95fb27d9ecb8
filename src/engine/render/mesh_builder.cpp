/*
 * Builds primitive shapes from rows of vertices and joins them into triangles through shared index
 * helpers. Each builder adds its vertices in the order those helpers expect, since the winding
 * follows from that order alone, and finishes with Changed to set the bounds. Part turns a
 * description into a placed and tinted shape, and Composite appends such parts into one mesh.
 */
#include "engine/render/mesh_builder.h"

#include <algorithm>
#include <cmath>

#include "math/mat4.h"
#include "math/mathf.h"
#include "math/quat.h"

namespace engine::meshes {
namespace {

using math::Vec2;
using math::Vec3;

std::uint32_t AddVertex(Mesh& m, Vec3 p, Vec3 n, Vec2 uv) {
    m.vertices.push_back(MeshVertex{p, n, uv});
    return static_cast<std::uint32_t>(m.vertices.size() - 1);
}

// Corners in clockwise order as seen from the front: bottom-left, top-left, top-right,
// bottom-right.
void AddQuadIndices(Mesh& m, std::uint32_t bl, std::uint32_t tl, std::uint32_t tr, std::uint32_t br) {
    // Both triangles share the diagonal from bottom-left to top-right and run clockwise.
    m.indices.insert(m.indices.end(), {bl, tl, tr, bl, tr, br});
}

// A (rows+1) x (cols+1) grid of vertices where growing column goes right and growing row goes
// down as seen from the front.
void AddGridIndices(Mesh& m, std::uint32_t first, int rows, int cols) {
    // A row of cells needs one more vertex than it has columns. With 3 columns the stride is 4, so
    // the cell in row 0, column 1 has corners 5, 1, 2, 6 in the order bottom-left, top-left,
    // top-right, bottom-right.
    const std::uint32_t stride = static_cast<std::uint32_t>(cols + 1);
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            const std::uint32_t tl = first + static_cast<std::uint32_t>(i) * stride + static_cast<std::uint32_t>(j);
            AddQuadIndices(m, tl + stride, tl, tl + 1, tl + stride + 1);
        }
    }
}

// A disc cap of a cylinder at height y facing up (+1) or down (-1).
void AddCap(Mesh& m, float radius, float y, float facing, int segments) {
    // The cap gets its own vertices rather than sharing the side's, because its normals point
    // along y and the edge must stay sharp.
    const Vec3 n{0, facing, 0};
    const std::uint32_t centre = AddVertex(m, {0, y, 0}, n, {0.5f, 0.5f});
    const std::uint32_t first = static_cast<std::uint32_t>(m.vertices.size());
    // The last ring vertex repeats the first one's position, so the triangles below can use a + 1
    // without wrapping round.
    for (int k = 0; k <= segments; ++k) {
        const float a = 2 * math::kPi * static_cast<float>(k) / static_cast<float>(segments);
        const float c = std::cos(a), s = std::sin(a);
        // Multiplying by `facing` flips v on the lower cap, so its texture is not mirrored when
        // seen from below.
        AddVertex(m, {radius * c, y, radius * s}, n, {0.5f + 0.5f * c, 0.5f + 0.5f * s * facing});
    }
    for (int k = 0; k < segments; ++k) {
        const std::uint32_t a = first + static_cast<std::uint32_t>(k), b = a + 1;
        // Seen from above the ring runs anticlockwise; from below, clockwise.
        if (facing > 0)
            m.indices.insert(m.indices.end(), {centre, b, a});
        else
            m.indices.insert(m.indices.end(), {centre, a, b});
    }
}

}  // namespace

Mesh Box(Vec3 size, bool uv_in_units) {
    Mesh m("Box");
    const Vec3 h = size * 0.5f;
    struct Face {
        Vec3 normal, up;
    };
    // `up` must be perpendicular to the normal, or the cross product below gives no proper right
    // axis. The top and bottom faces take theirs along z, as y is their normal.
    const Face faces[] = {
        {{1, 0, 0}, {0, 1, 0}},  {{-1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {0, 1, 0}},
        {{0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}},  {{0, -1, 0}, {0, 0, -1}},
    };
    for (const Face& f : faces) {
        const Vec3 right = Vec3::Cross(f.normal, f.up);  // the viewer's right, looking at the face
        // Scaling the unit axes by the half size gives the face's centre and half edges. For size
        // (2, 4, 6) the +x face has c = (1, 0, 0), r = (0, 0, 3) and u = (0, 2, 0), so its
        // bottom-left corner is (1, -2, -3).
        const Vec3 c = Vec3::Scale(f.normal, h);
        const Vec3 r = Vec3::Scale(right, h), u = Vec3::Scale(f.up, h);
        float uw = 1, vh = 1;
        if (uv_in_units) {
            // The axes may point in a negative direction, hence the absolute value. The +x face of
            // a (2, 4, 6) box gets uw = 6 and vh = 4.
            uw = std::fabs(Vec3::Dot(right, size));
            vh = std::fabs(Vec3::Dot(f.up, size));
        }
        // Each face has four vertices of its own, 24 in all, because neighbouring faces need
        // different normals and texture coordinates at a shared corner.
        const std::uint32_t bl = AddVertex(m, c - r - u, f.normal, {0, 0});
        const std::uint32_t tl = AddVertex(m, c - r + u, f.normal, {0, vh});
        const std::uint32_t tr = AddVertex(m, c + r + u, f.normal, {uw, vh});
        const std::uint32_t br = AddVertex(m, c + r - u, f.normal, {uw, 0});
        AddQuadIndices(m, bl, tl, tr, br);
    }
    m.Changed();
    return m;
}

Mesh Sphere(float radius, int segments, int rings) {
    // Fewer segments or rings would enclose no volume, and zero would divide by zero below.
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    Mesh m("Sphere");
    for (int i = 0; i <= rings; ++i) {
        // phi runs from 0 at the top pole to pi at the bottom, so rows go downwards as
        // AddGridIndices requires.
        const float phi = math::kPi * static_cast<float>(i) / static_cast<float>(rings);
        // The first and last columns coincide in space but have u = 0 and u = 1; sharing them
        // would squeeze the whole texture backwards into the last segment. The defaults of 24
        // segments and 16 rings give 25 * 17 = 425 vertices.
        for (int j = 0; j <= segments; ++j) {
            const float theta = 2 * math::kPi * static_cast<float>(j) / static_cast<float>(segments);
            const Vec3 n{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
            AddVertex(m, n * radius, n,
                      {static_cast<float>(j) / static_cast<float>(segments), 1 - static_cast<float>(i) / static_cast<float>(rings)});
        }
    }
    AddGridIndices(m, 0, rings, segments);
    m.Changed();
    return m;
}

Mesh Cylinder(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    Mesh m("Cylinder");
    const float hh = height * 0.5f;
    for (int i = 0; i <= 1; ++i) {
        const float y = i == 0 ? hh : -hh;  // row 0 at the top
        for (int j = 0; j <= segments; ++j) {
            const float theta = 2 * math::kPi * static_cast<float>(j) / static_cast<float>(segments);
            // The side normals have no y part, so the side is shaded as round but straight up and
            // down.
            const Vec3 n{std::cos(theta), 0, std::sin(theta)};
            AddVertex(m, {n.x * radius, y, n.z * radius}, n, {static_cast<float>(j) / static_cast<float>(segments), 1.0f - static_cast<float>(i)});
        }
    }
    AddGridIndices(m, 0, 1, segments);
    AddCap(m, radius, hh, 1, segments);
    AddCap(m, radius, -hh, -1, segments);
    m.Changed();
    return m;
}

Mesh Capsule(float radius, float height, int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    // An even count puts a ring exactly on the equator, where the two halves are pulled apart; 5
    // becomes 6.
    if (rings % 2) ++rings;
    // A smaller height would make hh negative and push the halves into each other. At exactly 2 *
    // radius the straight part vanishes and a sphere is left.
    height = std::max(height, 2 * radius);
    const float hh = height * 0.5f - radius;  // half the straight part
    Mesh m("Capsule");
    // Rows from the top pole to the bottom one; the equator is there twice (top and bottom of
    // the straight part), which makes the side.
    int rows = 0;
    for (int half = 0; half < 2; ++half) {
        for (int i = 0; i <= rings / 2; ++i) {
            // With 8 rings the first half covers rings 0 to 4 and the second 4 to 8. Ring 4 comes
            // twice, at +hh and -hh, which gives 10 rows and 9 bands.
            const int ring = half * (rings / 2) + i;
            const float phi = math::kPi * static_cast<float>(ring) / static_cast<float>(rings);
            const float offset = half == 0 ? hh : -hh;
            const float y_pos = std::cos(phi) * radius + offset;
            for (int j = 0; j <= segments; ++j) {
                const float theta = 2 * math::kPi * static_cast<float>(j) / static_cast<float>(segments);
                const Vec3 n{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
                // v follows the height rather than the angle, so the texture is not stretched
                // along the side. With radius 0.5 and height 2 the equator rows at y = 0.5 and
                // -0.5 get v = 0.75 and 0.25.
                AddVertex(m, {n.x * radius, y_pos, n.z * radius}, n,
                          {static_cast<float>(j) / static_cast<float>(segments), (y_pos + height * 0.5f) / height});
            }
            ++rows;
        }
    }
    AddGridIndices(m, 0, rows - 1, segments);
    m.Changed();
    return m;
}

Mesh Plane(float width, float depth, int subdivisions, float uv_tiling) {
    subdivisions = std::max(subdivisions, 1);
    Mesh m("Plane");
    // Seen from above: x to the right, z up the picture. Row 0 is the far (+z) edge.
    for (int i = 0; i <= subdivisions; ++i) {
        // tz falls from 1 to 0 as the row grows, so rows run from far to near and the face winds
        // clockwise from above.
        const float tz = 1 - static_cast<float>(i) / static_cast<float>(subdivisions);
        for (int j = 0; j <= subdivisions; ++j) {
            const float tx = static_cast<float>(j) / static_cast<float>(subdivisions);
            AddVertex(m, {(tx - 0.5f) * width, 0, (tz - 0.5f) * depth}, {0, 1, 0}, {tx * uv_tiling, tz * uv_tiling});
        }
    }
    AddGridIndices(m, 0, subdivisions, subdivisions);
    m.Changed();
    return m;
}

Mesh Part(const ShapePart& part) {
    Mesh shape;
    Vec3 scale = Vec3::One();
    switch (part.kind) {
    case ShapeKind::Box:
        shape = Box(part.size);
        break;
    case ShapeKind::Sphere:
        // Built with diameter 1, so that the part's size serves directly as the scale; Append
        // corrects the normals when the three diameters differ.
        shape = Sphere(0.5f);
        scale = part.size;
        break;
    case ShapeKind::Cylinder:
        shape = Cylinder(0.5f, 1.0f);
        scale = part.size;
        break;
    case ShapeKind::Capsule:
        // Built at its real radius and height so the ends stay round; only its width is scaled.
        shape = Capsule(std::max(part.size.x, 1e-4f) * 0.5f, part.size.y);
        // x already has its real size, so only z is stretched: size (0.4, 1.8, 0.6) gives radius
        // 0.2 and a z scale of 1.5. The floor of 1e-4 keeps a zero width from dividing by zero.
        scale = {1, 1, part.size.z / std::max(part.size.x, 1e-4f)};
        break;
    case ShapeKind::Plane:
        shape = Plane(part.size.x, part.size.z);
        break;
    }
    Mesh out;
    out.Append(shape, math::Mat4::TRS(part.position, math::Quat::Euler(part.rotation), scale), part.color);
    return out;
}

Mesh Composite(std::span<const ShapePart> parts, std::string_view name) {
    Mesh m{std::string(name)};
    // Part has already applied position, rotation and colour, so nothing more is applied here.
    for (const ShapePart& p : parts) m.Append(Part(p), math::Mat4::Identity());
    m.Changed();
    return m;
}

}  // namespace engine::meshes
