// Building Bullet shapes from colliders, sharing the simple ones, and the point-inside tests
// that keep rays from reporting the collider they start in.
#include <BulletCollision/CollisionShapes/btTriangleMesh.h>
#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_internal.h"

namespace engine::physics_detail {
namespace {

// Smallest half extent or radius of a primitive, so that a zero size or scale still gives a shape
// with some thickness.
constexpr float kMinExtent = 1e-4f;
// Convex hulls get a thin margin: Bullet grows hulls by their margin, and the default would make
// them noticeably fatter than their mesh.
constexpr float kHullMargin = 0.005f;

math::Vec3 Abs(math::Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
float MaxOf(float a, float b) { return a > b ? a : b; }

// BuildShape indexes the vertices without a check of its own, so bad indices must be caught here.
// An empty index list passes, because a hull needs only vertices; BuildGeom refuses it for a
// triangle surface.
bool MeshIsValid(const CollisionMesh& mesh) {
    if (mesh.vertices.empty() || mesh.indices.size() % 3 != 0) return false;
    for (std::uint32_t i : mesh.indices)
        if (i >= mesh.vertices.size()) return false;
    for (const math::Vec3& v : mesh.vertices)
        if (!Finite(v)) return false;
    return true;
}

// The hull of the (scaled) vertices, with its outward face planes.
bool BuildHull(const CollisionMesh& mesh, math::Vec3 scale, ShapeGeom& geom) {
    // The scale is baked into the coordinates, so the hull's points and planes are in the scaled
    // frame and need no scaling later.
    std::vector<float> coords;
    coords.reserve(mesh.vertices.size() * 3);
    for (const math::Vec3& v : mesh.vertices) {
        coords.push_back(v.x * scale.x);
        coords.push_back(v.y * scale.y);
        coords.push_back(v.z * scale.z);
    }
    btConvexHullComputer hull;
    hull.compute(coords.data(), 3 * sizeof(float), static_cast<int>(mesh.vertices.size()), 0, 0);
    // Fewer than four corners or faces cannot enclose a volume, as with a flat mesh.
    if (hull.vertices.size() < 4 || hull.faces.size() < 4) return false;
    // The average of the corners lies inside a convex hull, which makes it a reference for telling
    // the inner side of each face.
    btVector3 centroid(0, 0, 0);
    for (int i = 0; i < hull.vertices.size(); ++i) {
        geom.points.push_back(hull.vertices[i]);
        centroid += hull.vertices[i];
    }
    centroid /= btScalar(hull.vertices.size());
    for (int f = 0; f < hull.faces.size(); ++f) {
        const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
        // Two consecutive edges of a face give three of its corners: the first runs from a to b,
        // the second from b to c.
        const btConvexHullComputer::Edge* second = first->getNextEdgeOfFace();
        const btVector3& a = hull.vertices[first->getSourceVertex()];
        const btVector3& b = hull.vertices[second->getSourceVertex()];
        const btVector3& c = hull.vertices[second->getTargetVertex()];
        btVector3 n = (b - a).cross(c - a);
        // Corners almost in one line give no usable normal, so the face adds no plane. The limit
        // applies to the squared length.
        if (n.length2() < 1e-12f) continue;
        n.normalize();
        // Points on the plane satisfy n.p + d = 0. For a face at x = 2 with n = (-1, 0, 0), d is
        // 2; a centroid at the origin then gives 2 > 0, so both are negated to (1, 0, 0) and -2,
        // and the inside is negative.
        float d = -n.dot(a);
        if (n.dot(centroid) + d > 0) {  // make it face outwards
            n = -n;
            d = -d;
        }
        geom.planes.emplace_back(n.x(), n.y(), n.z(), d);
    }
    return geom.planes.size() >= 4;
}

}  // namespace

// Works out scaled dimensions only; BuildShape makes the Bullet object from them. An empty result
// means that the collider takes no part.
std::optional<ShapeGeom> BuildGeom(const Collider& c, math::Vec3 scale, bool on_dynamic_body) {
    // A negative scale would otherwise turn box extents negative, and the minimum would then
    // flatten the box.
    scale = Abs(scale);
    ShapeGeom g;
    switch (c.type()) {
        case Collider::Type::Box: {
            const math::Vec3 size = Abs(static_cast<const BoxCollider&>(c).size());
            g.kind = ShapeGeom::Box;
            // A size of 2 at scale 3 gives a half extent of 3; a size of 0 gives kMinExtent.
            g.half_extents = btVector3(MaxOf(size.x * scale.x * 0.5f, kMinExtent), MaxOf(size.y * scale.y * 0.5f, kMinExtent),
                                       MaxOf(size.z * scale.z * 0.5f, kMinExtent));
            return g;
        }
        case Collider::Type::Sphere: {
            // A sphere cannot stretch along one axis, so the largest scale wins: radius 0.5 at
            // scale (1, 2, 1) becomes 1.
            const float s = MaxOf(scale.x, MaxOf(scale.y, scale.z));
            g.kind = ShapeGeom::Sphere;
            g.radius = MaxOf(static_cast<const SphereCollider&>(c).radius() * s, kMinExtent);
            return g;
        }
        case Collider::Type::Capsule:
        case Collider::Type::Character: {
            float radius = 0, height = 0;
            int axis = 1;
            if (c.type() == Collider::Type::Capsule) {
                const auto& cap = static_cast<const CapsuleCollider&>(c);
                radius = cap.radius();
                height = cap.height();
                axis = cap.direction();
            } else {
                const auto& cc = static_cast<const CharacterController&>(c);
                radius = cc.radius();
                height = cc.height();
            }
            const float along = scale[axis];
            // The remainder picks the two axes other than the capsule's own: for axis 1 they are 2
            // and 0.
            const float across = MaxOf(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
            g.kind = ShapeGeom::Capsule;
            g.axis = axis;
            g.radius = MaxOf(radius * across, kMinExtent);
            // Half the distance between the cap centres. Height 2 and radius 0.5 at scale 1 give 2
            // * 0.5 - 0.5 = 0.5; with height 1 or less it is 0 and the capsule is a sphere.
            g.half_segment = MaxOf(height * along * 0.5f - g.radius, 0.0f);
            return g;
        }
        case Collider::Type::Mesh: {
            const auto& mc = static_cast<const MeshCollider&>(c);
            if (!mc.mesh() || !MeshIsValid(*mc.mesh())) {
                Log::Warning("MeshCollider on '" + c.name() + "': the mesh is missing or malformed; the collider is ignored");
                return std::nullopt;
            }
            bool convex = mc.convex();
            if (!convex && on_dynamic_body) {
                Log::Warning("MeshCollider on '" + c.name() +
                             "': a non-convex mesh cannot move with a dynamic body; its convex hull is used");
                convex = true;
            }
            if (!convex) {
                if (mc.mesh()->indices.empty()) {
                    Log::Warning("MeshCollider on '" + c.name() + "': the mesh has no triangles; the collider is ignored");
                    return std::nullopt;
                }
                g.kind = ShapeGeom::TriangleMesh;
                // Unlike the hull's points, the triangles are not copied here; BuildShape reads
                // them from the collider's mesh and applies this scale.
                g.mesh_scale = btVector3(scale.x, scale.y, scale.z);
                return g;
            }
            g.kind = ShapeGeom::ConvexHull;
            if (!BuildHull(*mc.mesh(), scale, g)) {
                Log::Warning("MeshCollider on '" + c.name() + "': the mesh has no volume; the collider is ignored");
                return std::nullopt;
            }
            return g;
        }
    }
    return std::nullopt;
}

// Primitives come from the cache and may be shared by several colliders, so they must not be
// altered afterwards. Hulls and triangle meshes are built anew on each call.
std::shared_ptr<btCollisionShape> BuildShape(const Collider& c, const ShapeGeom& geom, ShapeCache& cache) {
    switch (geom.kind) {
        case ShapeGeom::Box:
        case ShapeGeom::Sphere:
        case ShapeGeom::Capsule:
            return cache.Get(geom);
        case ShapeGeom::ConvexHull: {
            auto hull = std::make_shared<btConvexHullShape>();
            // Passing false puts off the bounding box update, which is then done once for all the
            // points.
            for (const btVector3& p : geom.points) hull->addPoint(p, false);
            hull->recalcLocalAabb();
            hull->setMargin(kHullMargin);
            return hull;
        }
        case ShapeGeom::TriangleMesh: {
            const auto& mesh = *static_cast<const MeshCollider&>(c).mesh();
            auto* triangles = new btTriangleMesh(true, false);
            const btVector3 s = geom.mesh_scale;
            auto vertex = [&](std::uint32_t i) {
                const math::Vec3& v = mesh.vertices[i];
                return btVector3(v.x * s.x(), v.y * s.y(), v.z * s.z());
            };
            // The last argument merges equal vertices as the triangles are added.
            for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
                triangles->addTriangle(vertex(mesh.indices[i]), vertex(mesh.indices[i + 1]), vertex(mesh.indices[i + 2]),
                                       true);
            auto* shape = new btBvhTriangleMeshShape(triangles, true);
            // Bullet's mesh shape refers to the triangle data without owning it, so the deleter
            // frees both, the shape first.
            return std::shared_ptr<btCollisionShape>(shape, [triangles](btCollisionShape* p) {
                delete p;
                delete triangles;
            });
        }
    }
    return nullptr;
}

// Expects the point in the shape's own frame, with the scale already in the geometry. The
// comparisons are strict, so a point exactly on the surface counts as outside.
bool ContainsPoint(const ShapeGeom& g, const btVector3& p) {
    switch (g.kind) {
        case ShapeGeom::Box:
            return std::fabs(p.x()) < g.half_extents.x() && std::fabs(p.y()) < g.half_extents.y() &&
                   std::fabs(p.z()) < g.half_extents.z();
        case ShapeGeom::Sphere:
            return p.length2() < g.radius * g.radius;
        case ShapeGeom::Capsule: {
            btVector3 q(0, 0, 0);  // the nearest point of the inner segment
            // With half_segment and radius both 0.5, a point at 0.9 on the axis is clamped to 0.5;
            // the distance is 0.4 and 0.16 < 0.25, so it is inside.
            q[g.axis] = std::clamp(p[g.axis], -g.half_segment, g.half_segment);
            return (p - q).length2() < g.radius * g.radius;
        }
        case ShapeGeom::ConvexHull:
            // The planes face outwards, so being on or beyond a single one is enough to be
            // outside.
            for (const btVector4& plane : g.planes)
                if (plane.x() * p.x() + plane.y() * p.y() + plane.z() * p.z() + plane.w() >= 0) return false;
            return true;
        case ShapeGeom::TriangleMesh:
            return false;  // a surface, not a solid
    }
    return false;
}

std::size_t ShapeCache::KeyHash::operator()(const Key& k) const {
    // The axis lies in 0 to 2, so multiplying the kind by 7 keeps each pair of kind and axis
    // distinct.
    std::size_t h = std::hash<int>()(k.kind * 7 + k.axis);
    for (float f : {k.a, k.b, k.c}) h = h * 1000003u ^ std::hash<float>()(f);
    return h;
}

std::shared_ptr<btCollisionShape> ShapeCache::Get(const ShapeGeom& g) {
    Key key{static_cast<int>(g.kind), g.axis, 0, 0, 0};
    if (g.kind == ShapeGeom::Box) {
        key = {key.kind, 0, g.half_extents.x(), g.half_extents.y(), g.half_extents.z()};
    } else if (g.kind == ShapeGeom::Sphere) {
        key = {key.kind, 0, g.radius, 0, 0};
    } else {
        key = {key.kind, g.axis, g.radius, g.half_segment, 0};
    }
    // Entries are weak references: a shape lives as long as something outside the cache holds it,
    // and an expired entry is filled again in place.
    auto& slot = shapes_[key];
    if (auto shared = slot.lock()) return shared;

    std::shared_ptr<btCollisionShape> shape;
    if (g.kind == ShapeGeom::Box) {
        shape = std::make_shared<btBoxShape>(g.half_extents);
    } else if (g.kind == ShapeGeom::Sphere) {
        shape = std::make_shared<btSphereShape>(g.radius);
    } else if (g.axis == 0) {
        // Bullet takes the distance between the cap centres, not the full height: a capsule 2 high
        // with radius 0.5 passes 1.
        shape = std::make_shared<btCapsuleShapeX>(g.radius, 2 * g.half_segment);
    } else if (g.axis == 2) {
        shape = std::make_shared<btCapsuleShapeZ>(g.radius, 2 * g.half_segment);
    } else {
        shape = std::make_shared<btCapsuleShape>(g.radius, 2 * g.half_segment);
    }
    slot = shape;
    // Forget sizes nobody uses any more, now and then.
    if (++gets_since_sweep_ > 1024) {
        // Hits return earlier, so only newly made shapes are counted and the 1025th triggers the
        // sweep. The entry just stored survives it, because the local pointer still holds the
        // shape.
        gets_since_sweep_ = 0;
        std::erase_if(shapes_, [](const auto& entry) { return entry.second.expired(); });
    }
    return shape;
}

}  // namespace engine::physics_detail
