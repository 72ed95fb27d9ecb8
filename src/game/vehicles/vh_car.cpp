#include "game/vehicles/vh_car.h"

#include "engine/physics/car_anti_roll.h"
#include "engine/physics/car_controller.h"
#include "engine/physics/car_input.h"
#include "game/vehicles/network_engine_audio.h"
#include "game/vehicles/vehicle_manager.h"

namespace game {

void VH_Car::Created() {
    vehicle_type = VehicleType::Car;
    Vehicle::Created();
    if (!car_controller) car_controller = engine::Ref<engine::CarController>(GetComponent<engine::CarController>());
    if (!car_input) car_input = engine::Ref<engine::CarInput>(GetComponent<engine::CarInput>());
    if (!car_audio) car_audio = engine::Ref<NetworkEngineAudio>(GetComponent<NetworkEngineAudio>());
    if (!car_antiroll) car_antiroll = engine::Ref<engine::CarAntiRoll>(GetComponent<engine::CarAntiRoll>());
    // Nobody drives a new car.
    if (engine::CarInput* input = car_input.Get()) input->SetEnabled(false);
    if (engine::CarAntiRoll* anti = car_antiroll.Get()) anti->SetEnabled(false);
}

void VH_Car::EnableOrDisableController(bool active) {
    if (VehicleManager* vm = VehicleManager::Instance.Get()) vm->EnableVehicleCamera(*this);
    if (engine::CarInput* input = car_input.Get()) input->SetEnabled(active);
    if (engine::CarAntiRoll* anti = car_antiroll.Get()) anti->SetEnabled(active);
    NetworkEngineAudio* audio = car_audio.Get();
    if (!active) {
        if (audio) audio->StopSound();
        if (engine::CarController* c = car_controller.Get()) c->DriverLeft();
        return;
    }
    if (IGuiManager* gui = FindGuiManager(engine())) gui->SetGuiState(GuiState::Car);
    if (audio) audio->StartSound();
}

}  // namespace game
