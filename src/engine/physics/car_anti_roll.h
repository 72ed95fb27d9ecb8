// CarAntiRoll: an anti-roll bar between the two wheels of an axle: when one side's suspension is
// more compressed than the other's, it pushes that side down and the other up, so the car leans
// less in turns. With no wheels set it serves every axle of the car (wheels paired left and right
// by their position along the car). The game enables it only while the car is driven.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/physics/wheel_collider.h"

namespace engine {

class CarAntiRoll final : public Component {
public:
    Ref<WheelCollider> wheel_left;
    Ref<WheelCollider> wheel_right;
    float anti_roll = 5000.0f;  // N per unit of difference in compression

protected:
    void FixedUpdate() override;
};

}  // namespace engine
