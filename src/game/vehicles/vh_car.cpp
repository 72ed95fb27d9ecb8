/*
 * Switches a car between being driven, parked, simulated and mirrored from the network. Created
 * fills in the car's components and leaves input and anti-roll off until EnableOrDisableController
 * turns them on. Each Update picks the mode by ownership: a copy that isn't the owner stores the
 * latest network target and keeps its body kinematic, and the first Update after ownership arrives
 * resumes the simulation from that stored target.
 */
#include "game/vehicles/vh_car.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/network/network_transform.h"
#include "engine/physics/car_anti_roll.h"
#include "engine/physics/car_controller.h"
#include "engine/physics/car_input.h"
#include "engine/physics/rigidbody.h"
#include "game/vehicles/network_engine_audio.h"
#include "game/vehicles/vehicle_manager.h"

namespace game {

void VH_Car::Created() {
    vehicle_type = VehicleType::Car;
    Vehicle::Created();
    // References already set are kept; only empty ones are looked up on this object.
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

void VH_Car::OnVehicleDeath() {
    // The effect is spawned once per car object, while the base class handles every call.
    if (!exploded_) {
        exploded_ = true;
        engine().Instantiate(kDeathEffect, transform().position(), math::Quat::Identity());
    }
    Vehicle::OnVehicleDeath();
}

void VH_Car::Update() {
    engine::Rigidbody* body = rigidbody.Get();
    if (!body) return;
    if (!Owned()) {
        if (const auto* sync = GetComponent<engine::NetworkTransform>(); sync && sync->HasTarget()) {
            synced_ = {sync->TargetPosition(), sync->TargetRotation(), sync->TargetVelocity(),
                       sync->TargetAngularVelocity(), sync->TargetTime()};
            has_synced_ = true;
        }
        // Setting following_ here arms the hand-over: TakeOverSimulation clears it, so it runs
        // once per gain of ownership, and a car owned from the start never goes through it.
        if (!body->isKinematic()) body->SetKinematic(true);
        following_ = true;
        return;
    }
    if (following_) TakeOverSimulation();
}

math::Vec3 VH_Car::Velocity() const {
    if (following_) return has_synced_ ? synced_.velocity : math::Vec3{};
    const engine::Rigidbody* body = rigidbody.Get();
    return body ? body->velocity() : math::Vec3{};
}

// Update calls this only after finding a body, so the pointer isn't tested again.
void VH_Car::TakeOverSimulation() {
    following_ = false;
    engine::Rigidbody* body = rigidbody.Get();
    // The body leaves kinematic mode first, so that the velocities below are given to a simulated
    // body.
    body->SetKinematic(false);
    if (!has_synced_) return;
    // Where the previous owner's car is by now, going on as it went.
    // A stalled stream is not carried on for long.
    const float since = std::clamp(static_cast<float>(engine().time().Now() - synced_.time), 0.0f, 0.5f);
    transform().SetPositionAndRotation(synced_.position + synced_.velocity * since, synced_.rotation);
    body->SetVelocity(synced_.velocity);
    body->SetAngularVelocity(synced_.angular_velocity);
}

}  // namespace game
