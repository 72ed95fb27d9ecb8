/*
 * Copies the registered input axes into gas and steering each physics step; a missing axis leaves
 * its value as last set.
 */
#include "engine/physics/car_input.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"

namespace engine {

void CarInput::FixedUpdate() {
    if (!read_axes) return;
    const Input& input = engine().input();
    if (input.AxisExists(vertical_axis)) gas = input.GetAxis(vertical_axis);
    if (input.AxisExists(horizontal_axis)) steering = input.GetAxis(horizontal_axis);
}

void CarInput::Disabled() { gas = brake = steering = 0; }

}  // namespace engine
