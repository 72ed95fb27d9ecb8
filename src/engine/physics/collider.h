// Colliders: the solid (or trigger) shapes of scene objects. A collider on an object that has a
// Rigidbody on itself or on an ancestor is part of that body (several colliders make one compound
// body); any other collider is static and follows its transform when the scene moves it.
//
// Colliders take part while they are enabled and their object is active. Their size follows the
// object's world scale. Parameter changes take effect before the next physics step or query.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "math/vec3.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;

namespace physics_detail {
struct ColliderSlot;
struct WorldImpl;
}  // namespace physics_detail

class Collider : public Component {
public:
    enum class Type { Box, Sphere, Capsule, Mesh, Character };

    Type type() const { return type_; }

    // A trigger reports overlaps (TriggerEnter/Stay/Exit) instead of colliding. May change at
    // any time; the change ends the collider's current overlaps and contacts.
    bool isTrigger() const { return is_trigger_; }
    void SetTrigger(bool trigger);

    // Offset of the shape from the object's origin, in the object's local (scaled) frame.
    math::Vec3 center() const { return center_; }
    void SetCenter(math::Vec3 center);

    // The body this collider is part of (or rides on, for a trigger); nullptr for static ones and
    // while the collider is not taking part.
    Rigidbody* attachedRigidbody() const;

    // The world the collider is registered with; nullptr while it is disabled.
    PhysicsWorld* world() const { return world_; }

protected:
    explicit Collider(Type type) : type_(type) {}
    ~Collider() override;

    void Enabled() final;
    void Disabled() final;
    // Called by subclasses when a parameter of the shape changed.
    void ShapeChanged();

private:
    friend struct physics_detail::WorldImpl;
    friend class PhysicsWorld;
    friend class CharacterController;

    Type type_;
    bool is_trigger_ = false;
    math::Vec3 center_{};
    PhysicsWorld* world_ = nullptr;
    physics_detail::ColliderSlot* slot_ = nullptr;
};

// An axis-aligned box in the object's frame.
class BoxCollider final : public Collider {
public:
    BoxCollider() : Collider(Type::Box) {}
    math::Vec3 size() const { return size_; }
    void SetSize(math::Vec3 size);  // negative components count as positive

private:
    math::Vec3 size_{1, 1, 1};
};

class SphereCollider final : public Collider {
public:
    SphereCollider() : Collider(Type::Sphere) {}
    float radius() const { return radius_; }
    void SetRadius(float radius);  // negative or non-finite values are refused

private:
    float radius_ = 0.5f;
};

// A capsule along one of the object's axes: `height` is its full length, caps included.
class CapsuleCollider final : public Collider {
public:
    CapsuleCollider() : Collider(Type::Capsule) {}
    float radius() const { return radius_; }
    float height() const { return height_; }
    int direction() const { return direction_; }  // 0 x, 1 y, 2 z
    void SetRadius(float radius);
    void SetHeight(float height);
    void SetDirection(int axis);  // values other than 0, 1, 2 are refused

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

// Triangle geometry for MeshCollider, shared by every collider that uses it.
struct CollisionMesh {
    std::vector<math::Vec3> vertices;
    std::vector<std::uint32_t> indices;  // three per triangle
};

// A convex hull of a mesh's vertices (usable on moving bodies), or the mesh's triangles as a
// static surface. A non-convex mesh on a dynamic body is used as its convex hull, with a warning.
// A malformed mesh (indices out of range, a count that is not a multiple of three) is refused
// with a warning and the collider takes no part.
class MeshCollider final : public Collider {
public:
    MeshCollider() : Collider(Type::Mesh) {}
    const std::shared_ptr<const CollisionMesh>& mesh() const { return mesh_; }
    void SetMesh(std::shared_ptr<const CollisionMesh> mesh);
    bool convex() const { return convex_; }
    void SetConvex(bool convex);

private:
    std::shared_ptr<const CollisionMesh> mesh_;
    bool convex_ = false;
};

}  // namespace engine
