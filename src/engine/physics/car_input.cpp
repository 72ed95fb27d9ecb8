#include "engine/physics/car_input.h"

#include "engine/input/input.h"

namespace engine {

void CarInput::FixedUpdate() {
    if (!input) return;
    gas = input->GetAxis(vertical_axis);
    steering = input->GetAxis(horizontal_axis);
}

void CarInput::Disabled() { gas = brake = steering = 0; }

}  // namespace engine
