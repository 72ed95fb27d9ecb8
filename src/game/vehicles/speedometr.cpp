/*
 * Turns a needle by the speed of a target, and drives another object around a loop of points. The
 * needle is worked out afresh each frame. The mover has two states in functionState: 0 drives, 1
 * brakes; a trigger contact sets 1, and the Stop routine sets 0 again after its pause.
 */
#include "game/vehicles/speedometr.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/rigidbody.h"
#include "game/vehicles/vh_car.h"

namespace game {

// Caps the top end only: with the defaults, 50 gives 120 - 50 = 70 degrees, and 300 gives 120 -
// 200 = -80.
float Speedometr::AngleFor(float v) const { return _start - std::min(v, maxSpeed); }

void Speedometr::FirstActive() {
    if (arrow) arrow->transform().SetLocalRotation(math::Quat::Euler(0, 0, _start));
}

void Speedometr::Update() {
    engine::GameObject* t = target.Get();
    // A changed target shows as a cached body on another object, which forces a new lookup.
    if (t && (!_3D || &_3D->gameObject() != t)) _3D = engine::Ref<engine::Rigidbody>(t->GetComponent<engine::Rigidbody>());
    engine::Rigidbody* body = t ? _3D.Get() : nullptr;
    math::Vec3 v = body ? body->velocity() : math::Vec3{};
    // A car driven from another client follows the network; its body then reads still.
    if (const auto* car = t ? t->GetComponent<VH_Car>() : nullptr) v = car->Velocity();
    if (projectMode == ProjectMode::Project2D) v.z = 0;
    velocity = std::min(v.Length(), maxSpeed);
    speed = AngleFor(velocity);
    if (arrow) arrow->transform().SetLocalRotation(math::Quat::Euler(0, 0, speed));
}

void Waypoint::FirstActive() { functionState = 0; }

void Waypoint::Update() { Step(engine().time().Delta()); }

void Waypoint::TriggerEnter(engine::Collider&) { Reached(); }

void Waypoint::Reached() {
    functionState = 1;
    // With three points, index 2 goes to (2 + 1) % 3 = 0; an empty list would divide by zero.
    if (!waypoints.empty()) WPindexPointer = (WPindexPointer + 1) % static_cast<int>(waypoints.size());
}

engine::Routine Waypoint::Stop() {
    // Keeps Step from starting another Stop on each frame of the pause.
    waiting_ = true;
    co_await engine::WaitSeconds(stopTime);
    functionState = 0;
    waiting_ = false;
}

void Waypoint::Step(float dt) {
    if (functionState == 0) {
        accelState = true;
        slowState = false;
        if (engine::GameObject* w = waypoint.Get(); w && smoothRotation) {
            math::Vec3 to = w->transform().position() - transform().position();
            // Dropping the height keeps the object level while it turns.
            to.y = 0;
            if (to.Length() > 1e-4f) {
                const math::Quat look = math::Quat::LookRotation(to.Normalized(), math::Vec3::Up());
                transform().SetRotation(math::Quat::Slerp(transform().rotation(), look, dt * rotationDamping));
            }
        }
        currentSpeed += accel * accel;
        transform().SetPosition(transform().position() + transform().forward() * (dt * currentSpeed));
        currentSpeed = std::min(currentSpeed, speedLimit);
    } else if (!waiting_) {
        slowState = true;
        accelState = false;
        // From 10 with inertia 0.9, the speed first falls to 1 or below on the 22nd frame.
        currentSpeed *= inertia;
        transform().SetPosition(transform().position() + transform().forward() * (dt * currentSpeed));
        if (currentSpeed <= minSpeed) {
            currentSpeed = 0;
            StartRoutine(Stop());
        }
    }
    if (!waypoints.empty()) waypoint = waypoints[static_cast<std::size_t>(WPindexPointer) % waypoints.size()];
}

}  // namespace game
