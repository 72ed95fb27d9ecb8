// CarControl: the car panel's four driving buttons as the two virtual axes the car's input
// reads. While it is enabled it owns fresh "Horizontal" and "Vertical" axes; steering eases
// towards the held side at `turn_speed` per second and back to centre slightly faster, throttle
// is immediate (-1, 0 or 1).
#pragma once

#include <string>

#include "engine/core/component.h"

namespace game {

class CarControl final : public engine::Component {
public:
    float x = 0;  // steering, -1 .. 1
    float y = 0;  // throttle, -1, 0 or 1
    bool left = false, right = false;
    std::string horizontalAxisName = "Horizontal";
    std::string verticalAxisName = "Vertical";
    float turn_speed = 7;

    void DownLeft() { left = true; }
    void UpLeft() { left = false; }
    void DownRight() { right = true; }
    void UpRight() { right = false; }
    void DownForward() { y = 1; }
    void UpForward() { y = 0; }
    void DownBack() { y = -1; }
    void UpBack() { y = 0; }

    // One frame of easing by dt (what Update does).
    void Step(float dt);

protected:
    void Enabled() override;
    void Disabled() override;
    void Update() override;
};

}  // namespace game
