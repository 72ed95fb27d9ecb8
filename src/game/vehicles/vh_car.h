// VH_Car: a car's Vehicle. The car's input and anti-roll run only while the local player
// drives; taking the controls switches the HUD to its car panel and starts the engine sound,
// giving them back stops it and parks the car.
#pragma once

#include "engine/core/ref.h"
#include "game/vehicles/vehicle.h"

namespace engine {
class CarAntiRoll;
class CarController;
class CarInput;
}  // namespace engine

namespace game {

class NetworkEngineAudio;

class VH_Car final : public Vehicle {
public:
    engine::Ref<engine::CarController> car_controller;
    engine::Ref<engine::CarInput> car_input;
    engine::Ref<NetworkEngineAudio> car_audio;
    engine::Ref<engine::CarAntiRoll> car_antiroll;

    void EnableOrDisableController(bool active) override;

protected:
    void Created() override;
};

}  // namespace game
