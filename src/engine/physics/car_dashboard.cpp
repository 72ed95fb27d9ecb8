/*
 * Copies speed and engine speed from the chosen car each frame, keeping the last values when no
 * car is found.
 */
#include "engine/physics/car_dashboard.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "math/mathf.h"

namespace engine {

void CarDashboard::Update() {
    CarController* c = car ? car.Get() : gameObject().GetComponentInParent<CarController>();
    if (!c) return;
    speed_kmh = std::fabs(c->SpeedKmh());
    rpm = c->EngineRpm();
    rpm_fraction = math::InverseLerp(c->idle_rpm, c->max_rpm, rpm);
}

}  // namespace engine
