// WheelCollider: one wheel of a car, on a child object of the car's body. The wheel hangs below
// its object's origin on a suspension of `suspension_distance`; the car's CarController drives,
// brakes and steers it. Values are template data, read when the car (re)builds its wheels.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "math/quat.h"
#include "math/vec3.h"

namespace engine {

class CarController;
class GameObject;

namespace physics_detail {
struct VehicleLink;
}

class WheelCollider final : public Component {
public:
    float radius = 0.35f;
    float suspension_distance = 0.3f;   // rest length of the suspension below the object's origin
    float suspension_stiffness = 20.0f; // spring rate per kilogram of car (1/s^2)
    float damping_compression = 2.3f;   // per kilogram, while the spring shortens
    float damping_relaxation = 4.4f;    // per kilogram, while it lengthens
    float friction = 3.0f;              // grip: the largest tyre impulse relative to the wheel's load
    float roll_influence = 0.1f;        // 1 = sideways forces tip the car fully, 0 = not at all
    bool steer = false;                 // turned by the steering
    bool drive = true;                  // driven by the engine
    bool brake = true;                  // slowed by the brakes
    Ref<GameObject> wheel_model;        // moved and spun to show the wheel, if set

    // State as of the last physics step; neutral values while the wheel is not part of a car.
    bool isGrounded() const;
    float rpm() const;          // signed: positive rolling forward
    float compression() const;  // 0 hanging free, 1 pressed up to its object's origin
    math::Vec3 hitPoint() const;
    float steerAngle() const;   // degrees
    float motorForce() const;   // newtons
    float brakeForce() const;   // newtons
    // Pose of the wheel's centre (rotation includes steering and spin).
    void GetWorldPose(math::Vec3& position, math::Quat& rotation) const;

    CarController* car() const { return car_; }

protected:
    void Enabled() override;
    void Disabled() override;

private:
    friend struct physics_detail::VehicleLink;
    friend class CarController;

    physics_detail::VehicleLink* link() const;

    CarController* car_ = nullptr;
    int index_ = -1;
};

}  // namespace engine
