/*
 * Resists body roll by turning the difference in suspension travel between two opposite wheels
 * into a pair of opposing forces on the car's rigidbody. Each physics step uses the assigned wheel
 * pair if both are set. Otherwise it groups the car's wheels into axles by their local z and
 * applies the bar to each axle that has wheels on both sides.
 */
#include "engine/physics/car_anti_roll.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/physics/car_controller.h"
#include "engine/physics/rigidbody.h"

namespace engine {
namespace {

void ApplyBar(Rigidbody& body, const WheelCollider& left, const WheelCollider& right, float stiffness) {
    if (!left.car() || !right.car()) return;
    // Extension: 1 hanging free, 0 fully compressed.
    const float travel_left = 1.0f - left.compression();
    const float travel_right = 1.0f - right.compression();
    // With compressions 0.2 left and 0.6 right, travel is 0.8 and 0.4, so stiffness 5000 gives
    // about 2000: the left side is pushed down and the right side up, along the body's own up
    // axis.
    const float force = (travel_left - travel_right) * stiffness;
    const math::Vec3 up = body.rotation() * math::Vec3::Up();
    // A wheel off the ground gets no force, while the other side still gets its own.
    if (left.isGrounded()) body.AddForceAtPosition(up * -force, left.transform().position());
    if (right.isGrounded()) body.AddForceAtPosition(up * force, right.transform().position());
}

}  // namespace

void CarAntiRoll::FixedUpdate() {
    CarController* car = gameObject().GetComponentInParent<CarController>();
    Rigidbody* body = car ? car->GetComponent<Rigidbody>() : nullptr;
    if (!body || !std::isfinite(anti_roll)) return;
    if (wheel_left && wheel_right) {
        ApplyBar(*body, *wheel_left, *wheel_right, anti_roll);
        return;
    }
    // Every axle: wheels at about the same place along the car, leftmost with rightmost.
    struct Placed {
        WheelCollider* wheel;
        math::Vec3 local;
    };
    std::vector<Placed> wheels;
    for (WheelCollider* w : car->gameObject().GetComponentsInChildren<WheelCollider>())
        wheels.push_back({w, car->transform().InverseTransformPoint(w->transform().position())});
    // Sorting by z puts the wheels of one axle next to each other, which the scan below relies on.
    std::sort(wheels.begin(), wheels.end(), [](const Placed& a, const Placed& b) { return a.local.z < b.local.z; });
    for (std::size_t i = 0; i < wheels.size();) {
        std::size_t j = i;
        while (j < wheels.size() && std::fabs(wheels[j].local.z - wheels[i].local.z) < 0.25f) ++j;
        // The group spans less than 0.25 from its first wheel: z values -1.30, -1.28, 1.40 and
        // 1.41 make two axles.
        auto [lo, hi] = std::minmax_element(wheels.begin() + static_cast<long>(i), wheels.begin() + static_cast<long>(j),
                                            [](const Placed& a, const Placed& b) { return a.local.x < b.local.x; });
        // A lone wheel gives lo equal to hi, and wheels all on one side fail the sign test, so
        // neither gets a bar.
        if (lo != hi && lo->local.x < 0 && hi->local.x > 0) ApplyBar(*body, *lo->wheel, *hi->wheel, anti_roll);
        i = j;
    }
}

}  // namespace engine
