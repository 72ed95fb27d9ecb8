// Speedometr: a dashboard needle turned by the speed of a rigid body: `_start` degrees at rest,
// one degree less per unit of speed, stopping at `maxSpeed`.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

#include <vector>

namespace engine {
class GameObject;
class Rigidbody;
}  // namespace engine

namespace game {

class Speedometr final : public engine::Component {
public:
    enum class ProjectMode : int { Project3D = 0, Project2D = 1 };

    float _start = 120;
    float maxSpeed = 200;
    engine::Ref<engine::GameObject> arrow;  // the needle
    ProjectMode projectMode = ProjectMode::Project3D;
    engine::Ref<engine::GameObject> target;  // whose body is measured
    float velocity = 0;
    engine::Ref<engine::Rigidbody> _3D;
    float speed = 0;  // the last needle angle

    // The needle angle for a speed.
    float AngleFor(float v) const;

protected:
    void FirstActive() override;
    void Update() override;
};

// Waypoint: moves its object along a closed loop of waypoints: it speeds up by accel squared a
// frame up to speedLimit, and after its trigger meets a body it slows by `inertia` a frame, stops
// for `stopTime` below `minSpeed`, then heads for the next waypoint (wrapping after the last).
class Waypoint final : public engine::Component {
public:
    float accel = 0.8f, inertia = 0.9f, speedLimit = 10, minSpeed = 1, stopTime = 1;
    float currentSpeed = 0;
    float functionState = 0;
    bool accelState = false, slowState = false;
    engine::Ref<engine::GameObject> waypoint;
    float rotationDamping = 6;
    bool smoothRotation = true;
    std::vector<engine::Ref<engine::GameObject>> waypoints;
    int WPindexPointer = 0;

    // One frame (what Update does).
    void Step(float dt);
    // What a body entering the trigger does.
    void Reached();

protected:
    void FirstActive() override;
    void Update() override;
    void TriggerEnter(engine::Collider& other) override;

private:
    engine::Routine Stop();
    bool waiting_ = false;
};

}  // namespace game
