/*
 * The button calls only set flags and the throttle; Step turns them into axis values once per
 * frame. The axes exist from Enabled to Disabled, and Step writes to them in between.
 */
#include "game/vehicles/car_control.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/input/input.h"

namespace game {

namespace {
float MoveTowards(float from, float to, float max_step) {
    if (from < to) return std::min(to, from + max_step);
    return std::max(to, from - max_step);
}
}  // namespace

void CarControl::Enabled() {
    engine::Input& input = engine().input();
    // An axis left under the same name is removed first, so this component starts with its own.
    for (const std::string* name : {&horizontalAxisName, &verticalAxisName}) {
        if (input.AxisExists(*name)) input.UnregisterAxis(*name);
        input.RegisterAxis(*name);
    }
}

void CarControl::Disabled() {
    engine::Input& input = engine().input();
    input.UnregisterAxis(horizontalAxisName);
    input.UnregisterAxis(verticalAxisName);
}

void CarControl::Step(float dt) {
    // With both sides held the two moves cancel out and the centring below is skipped. From
    // centre, full lock takes 1/7 s at the default speed.
    if (left) x = MoveTowards(x, -1, dt * turn_speed);
    if (right) x = MoveTowards(x, 1, dt * turn_speed);
    if (!left && !right) x = MoveTowards(x, 0, dt * (turn_speed + 2));
    engine::Input& input = engine().input();
    input.SetAxis(horizontalAxisName, x);
    input.SetAxis(verticalAxisName, y);
}

void CarControl::Update() { Step(engine().time().Delta()); }

}  // namespace game
