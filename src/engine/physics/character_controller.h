// CharacterController: an upright capsule moved only by Move(), which slides along what it runs
// into, climbs steps up to `step_offset`, walks up slopes up to `slope_limit` and treats steeper
// ones as walls. Static and dynamic bodies block it (it does not push them); triggers see it like
// any collider, and rays hit it. Used by walking characters, ridden animals and the free camera.
//
// The capsule stays upright whatever the object's rotation; its radius and height follow the
// object's world scale.
#pragma once

#include "engine/physics/collider.h"
#include "engine/physics/physics_types.h"
#include "math/vec3.h"

namespace engine {

class CharacterController final : public Collider {
public:
    static constexpr bool kDisallowMultiple = true;

    CharacterController() : Collider(Type::Character) {}

    // Moves by `motion` (world units, this frame's displacement) as far as the world allows and
    // moves the transform there. Returns which sides touched something.
    CollisionFlags Move(math::Vec3 motion);

    // Standing on walkable ground after the last Move (or touching it from above now).
    bool isGrounded() const { return grounded_; }
    CollisionFlags collisionFlags() const { return flags_; }
    // Displacement of the last Move divided by the frame time.
    math::Vec3 velocity() const { return velocity_; }

    float radius() const { return radius_; }
    float height() const { return height_; }  // full height, caps included
    void SetRadius(float radius);             // refused unless finite and > 0
    void SetHeight(float height);             // refused unless finite; never below 2 * radius

    float step_offset = 0.3f;       // highest step it climbs without a jump
    float slope_limit = 45.0f;      // steepest walkable slope, degrees
    float skin_width = 0.02f;       // gap kept to surfaces
    float min_move_distance = 0.0f; // shorter moves are skipped (the ground test still runs)

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    bool grounded_ = false;
    CollisionFlags flags_ = kCollidedNone;
    math::Vec3 velocity_{};
};

}  // namespace engine
