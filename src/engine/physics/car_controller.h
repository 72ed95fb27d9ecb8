// CarController: a car's drivetrain on Bullet's ray-cast vehicle. It sits on the car's root next
// to its Rigidbody (the body, shaped by the root's colliders) and drives the WheelColliders found
// below it (four or more). Each physics step it reads the car's CarInput, when one is enabled,
// and turns gas, brake and steering into engine force, brakes and steering angle within the
// limits below, which are template data. After DriverLeft() the car holds itself still with its
// parking brake until its input is enabled again.
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/physics/rigidbody.h"

namespace engine {

class WheelCollider;

namespace physics_detail {
struct VehicleLink;
}

class CarController final : public Component {
public:
    using Requires = ComponentList<Rigidbody>;
    static constexpr bool kDisallowMultiple = true;

    CarController();
    ~CarController() override;

    float mass = 1200.0f;               // kg, given to the car's Rigidbody
    float max_engine_force = 6000.0f;   // N at full gas, shared by the driven wheels
    float max_brake_force = 9000.0f;    // N at full brake, shared by the braking wheels
    float parking_brake_force = 9000.0f;// N while the driver is away
    float rolling_resistance = 200.0f;  // N of braking while coasting
    float max_steer_angle = 30.0f;      // degrees at full lock
    float max_speed = 120.0f;           // km/h; no drive beyond it
    float max_reverse_speed = 25.0f;    // km/h
    float idle_rpm = 800.0f;
    float max_rpm = 6000.0f;            // the engine's maximum speed
    float max_suspension_force = 0;     // N per wheel; 0 = twice the car's weight

    // Engine speed (rpm) as of the last step, between idle_rpm and max_rpm.
    float EngineRpm() const { return rpm_; }
    // Speed along the car's forward axis (negative when reversing), km/h.
    float SpeedKmh() const;
    // The driver got out: no more drive, the parking brake holds the car.
    void DriverLeft();
    bool driverLeft() const { return driver_left_; }

    // Wheels currently driven by this car.
    int WheelCount() const;
    // Rebuilds the wheels from the WheelColliders below (automatic when wheels come and go).
    void RebuildWheels() { wheels_dirty_ = true; }

protected:
    void Enabled() override;
    void Disabled() override;
    void FixedUpdate() override;
    void LateUpdate() override;  // places the wheel models

private:
    friend struct physics_detail::VehicleLink;
    friend class WheelCollider;

    std::unique_ptr<physics_detail::VehicleLink> link_;
    float rpm_ = 0;
    bool driver_left_ = false;
    bool wheels_dirty_ = true;
};

}  // namespace engine
