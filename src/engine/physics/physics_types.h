// Value types shared by the physics module: layer masks, query options, force modes, ray hits
// and the collision record handed to collision callbacks.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "math/vec3.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

// Layers are the numbers 0..31 of GameObject::layer(); a mask has bit n set for layer n.
inline constexpr int kAllLayers = -1;
constexpr int LayerBit(int layer) { return (layer >= 0 && layer < 32) ? static_cast<int>(1u << layer) : 0; }
constexpr bool MaskContains(int mask, int layer) { return (static_cast<unsigned>(mask) & static_cast<unsigned>(LayerBit(layer))) != 0; }

// Whether a query reports trigger colliders.
enum class QueryTriggers { Collide, Ignore };

// How Rigidbody::AddForce / AddTorque interpret their vector.
enum class ForceMode {
    Force,           // newtons, spread over the next physics step
    Acceleration,    // like Force but ignores mass
    Impulse,         // newton-seconds, applied at once
    VelocityChange,  // applied at once, ignores mass
};

// Which sides of a character controller touched something during its last Move.
enum CollisionFlags : unsigned {
    kCollidedNone = 0,
    kCollidedSides = 1,
    kCollidedAbove = 2,
    kCollidedBelow = 4,
};

// One hit of a ray, line or sweep. Pointers are valid until the end of the frame.
struct RaycastHit {
    math::Vec3 point;
    math::Vec3 normal;
    float distance = 0;               // from the ray's origin
    Collider* collider = nullptr;     // never null in a returned hit
    Rigidbody* rigidbody = nullptr;   // the body the collider belongs to, if any

    GameObject& gameObject() const;   // the collider's object
    // The body's transform when the collider belongs to one, else the collider's own.
    Transform& transform() const;
    Transform& root() const;          // the top of the collider's hierarchy
};

struct ContactPoint {
    math::Vec3 point;
    math::Vec3 normal;             // points from the other collider towards this one
    float separation = 0;          // negative when penetrating
    Collider* this_collider = nullptr;
    Collider* other_collider = nullptr;
};

// What a collision callback is told, from the receiving object's point of view: `collider` is
// the other side.
struct Collision {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;    // the other side's body, if any
    math::Vec3 relative_velocity;      // other minus this, as the step left them
    math::Vec3 impulse;                // total impulse of the last step on this pair
    int contact_count = 0;
    std::array<ContactPoint, 4> contact_points{};

    GameObject& gameObject() const;    // the other collider's object
    Transform& transform() const;      // the other body's transform, or the other collider's
    std::span<const ContactPoint> contacts() const { return {contact_points.data(), static_cast<std::size_t>(contact_count)}; }
    // Indexes outside [0, contact_count) read the nearest valid slot.
    const ContactPoint& GetContact(int index) const {
        return contact_points[static_cast<std::size_t>(index < 0 ? 0 : (index > 3 ? 3 : index))];
    }
};

}  // namespace engine
