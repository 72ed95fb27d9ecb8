// Rigidbody: makes its object (and the colliders on it and its descendants) a simulated body.
// A dynamic body moves under gravity, forces and contacts, and its transform is written after
// every physics step in which it moved; a kinematic body follows its transform (or
// MovePosition/MoveRotation) and pushes dynamic bodies without being pushed.
//
// Settings may be changed at any time, also while the component is disabled; they take effect
// when it takes part again.
#pragma once

#include "engine/core/component.h"
#include "engine/physics/physics_types.h"
#include "math/quat.h"
#include "math/vec3.h"

namespace engine {

class PhysicsWorld;

namespace physics_detail {
struct BodySlot;
struct JointLink;
struct VehicleLink;
struct WorldImpl;
}  // namespace physics_detail

// Axes a body may not move along or turn about (world axes); flags to combine.
enum RigidbodyConstraints : unsigned {
    kFreezeNone = 0,
    kFreezePositionX = 2,
    kFreezePositionY = 4,
    kFreezePositionZ = 8,
    kFreezeRotationX = 16,
    kFreezeRotationY = 32,
    kFreezeRotationZ = 64,
    kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
    kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
    kFreezeAll = kFreezePosition | kFreezeRotation,
};

// Whether the body's pose is meant to be smoothed between physics steps when drawn. The flag is
// kept for the renderer; the transform itself always holds the pose of the last step.
enum class RigidbodyInterpolation { None, Interpolate };

class Rigidbody final : public Component {
public:
    static constexpr bool kDisallowMultiple = true;

    Rigidbody() = default;
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void SetMass(float mass);  // refused (with a warning) unless finite and > 0
    float drag() const { return drag_; }
    void SetDrag(float drag);  // linear damping per second, >= 0
    float angularDrag() const { return angular_drag_; }
    void SetAngularDrag(float drag);

    bool isKinematic() const { return kinematic_; }
    void SetKinematic(bool kinematic);
    bool useGravity() const { return use_gravity_; }
    void SetUseGravity(bool use_gravity);

    unsigned constraints() const { return constraints_; }
    void SetConstraints(unsigned constraints);
    bool freezeRotation() const { return (constraints_ & kFreezeRotation) == kFreezeRotation; }
    void SetFreezeRotation(bool freeze);

    RigidbodyInterpolation interpolation() const { return interpolation_; }
    void SetInterpolation(RigidbodyInterpolation mode) { interpolation_ = mode; }

    // Speed (m/s, and rad/s for turning) below which a resting body may fall asleep; 0 keeps it
    // awake for good.
    float sleepThreshold() const { return sleep_threshold_; }
    void SetSleepThreshold(float threshold);

    math::Vec3 velocity() const;
    void SetVelocity(math::Vec3 velocity);          // wakes the body
    math::Vec3 angularVelocity() const;             // radians per second, world axes
    void SetAngularVelocity(math::Vec3 velocity);   // wakes the body
    // Velocity of the body at a world point (turning included).
    math::Vec3 GetPointVelocity(math::Vec3 world_point) const;

    // The body's pose as of the last step (the transform's pose while not registered).
    math::Vec3 position() const;
    math::Quat rotation() const;
    // Moves the body to the pose during the next step: a kinematic body sweeps there and pushes
    // what is in the way; a dynamic one is placed there.
    void MovePosition(math::Vec3 position);
    void MoveRotation(math::Quat rotation);

    // Forces act on the centre of the body; non-finite vectors are ignored. Forces wake the body;
    // kinematic bodies ignore them.
    void AddForce(math::Vec3 force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(math::Vec3 force, ForceMode mode = ForceMode::Force);  // body axes
    void AddForceAtPosition(math::Vec3 force, math::Vec3 world_point, ForceMode mode = ForceMode::Force);
    void AddTorque(math::Vec3 torque, ForceMode mode = ForceMode::Force);
    // A push away from `center`: full `force` at the centre, falling off linearly to nothing at
    // `radius` (distance measured to the body's position); bodies beyond the radius are not
    // touched, and a radius of 0 pushes with full force at any distance. The push direction is
    // taken from a point `upwards_modifier` below the centre, which lifts bodies.
    void AddExplosionForce(float force, math::Vec3 center, float radius, float upwards_modifier = 0,
                           ForceMode mode = ForceMode::Force);

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    PhysicsWorld* world() const { return world_; }

protected:
    void Enabled() override;
    void Disabled() override;

private:
    friend struct physics_detail::WorldImpl;
    friend class PhysicsWorld;
    friend struct physics_detail::JointLink;
    friend struct physics_detail::VehicleLink;
    friend class CarController;

    float mass_ = 1;
    float drag_ = 0;
    float angular_drag_ = 0.05f;
    bool kinematic_ = false;
    bool use_gravity_ = true;
    unsigned constraints_ = kFreezeNone;
    RigidbodyInterpolation interpolation_ = RigidbodyInterpolation::None;
    float sleep_threshold_ = 0.5f;
    // Kept while the body is not registered and handed over when it is.
    math::Vec3 pending_velocity_{};
    math::Vec3 pending_angular_velocity_{};

    PhysicsWorld* world_ = nullptr;
    physics_detail::BodySlot* slot_ = nullptr;
};

}  // namespace engine
