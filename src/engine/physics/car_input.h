// CarInput: what the driver asks of a car, read by its CarController each physics step. While
// the engine's input registry has the two axes (the car panel registers them while it is shown),
// gas and steering follow them: vertical is gas forward and back, horizontal is steering.
// Otherwise the game feeds the values directly. Disabling the component (the driver got out)
// zeroes them.
#pragma once

#include <string>

#include "engine/core/component.h"

namespace engine {

class CarInput final : public Component {
public:
    static constexpr int kExecutionOrder = -10;  // read before the car drives
    static constexpr bool kDisallowMultiple = true;

    float gas = 0;       // -1 full reverse .. 1 full forward; against the motion it brakes first
    float brake = 0;     // 0 .. 1
    float steering = 0;  // -1 full left .. 1 full right

    bool read_axes = true;
    std::string vertical_axis = "Vertical";
    std::string horizontal_axis = "Horizontal";

protected:
    void FixedUpdate() override;
    void Disabled() override;
};

}  // namespace engine
