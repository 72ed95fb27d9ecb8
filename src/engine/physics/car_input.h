// CarInput: what the driver asks of a car, read by its CarController each physics step. The game
// feeds the three values directly, or gives the component an input registry to read the virtual
// axes from (vertical: gas forward and back, horizontal: steering). Disabling it (the driver got
// out) zeroes them.
#pragma once

#include <string>

#include "engine/core/component.h"

namespace engine {

class Input;

class CarInput final : public Component {
public:
    static constexpr int kExecutionOrder = -10;  // read before the car drives
    static constexpr bool kDisallowMultiple = true;

    float gas = 0;       // -1 full reverse .. 1 full forward; against the motion it brakes first
    float brake = 0;     // 0 .. 1
    float steering = 0;  // -1 full left .. 1 full right

    // When set, gas and steering follow these axes of the registry every step.
    const Input* input = nullptr;
    std::string vertical_axis = "Vertical";
    std::string horizontal_axis = "Horizontal";

protected:
    void FixedUpdate() override;
    void Disabled() override;
};

}  // namespace engine
