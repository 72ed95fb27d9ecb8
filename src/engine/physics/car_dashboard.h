// CarDashboard: the numbers a dashboard shows, refreshed every frame from the car it sits in (or
// the one given).
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/physics/car_controller.h"

namespace engine {

class CarDashboard final : public Component {
public:
    Ref<CarController> car;  // when empty, the CarController of this object or a parent

    float speed_kmh = 0;     // unsigned
    float rpm = 0;
    float rpm_fraction = 0;  // 0 at idle .. 1 at the maximum

protected:
    void Update() override;
};

}  // namespace engine
