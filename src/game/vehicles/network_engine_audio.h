// NetworkEngineAudio: a car's engine sound. The driver's copy takes throttle and engine speed
// from the car itself and streams them (gas as a one-byte fraction, then engine speed as a count
// of kRpmStep in a varint, three bytes in all); the others smooth the received
// values at 9 per second. Two looping 3D sources on child objects play the engine under load and
// idling, their volumes crossfaded by throttle and their pitch following engine speed. A
// receiver starts the sound while somebody sits in the car and stops it when nobody does.
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/network/network_stream.h"

namespace engine {
class AudioClip;
class AudioSource;
class CarController;
class CarInput;
}  // namespace engine

namespace game {

class Vehicle;

class NetworkEngineAudio final : public engine::Component, public engine::NetworkStreamObserver {
public:
    static constexpr float kSmoothing = 9;
    static constexpr float kRpmStep = 25;            // streamed engine speed resolution
    static constexpr float kMaxStreamedRpm = 20000;  // beyond any engine: a larger value is damage
    static constexpr const char* kOnName = "Engine On AudioSource";
    static constexpr const char* kOffName = "Engine Off AudioSource";

    struct Levels {
        float on_volume, off_volume, pitch;
    };
    // The two sources' volumes and their common pitch for throttle g and engine speed r.
    Levels LevelsFor(float g, float r) const;

    engine::Ref<engine::CarController> drivetrain;
    engine::Ref<engine::CarInput> inputs;
    std::shared_ptr<const engine::AudioClip> engineOn, engineOff;
    engine::Ref<engine::AudioSource> engineOnSource, engineOffSource;
    float minimumVolume = 0.1f;
    float maximumVolume = 1;
    float minimumPitch = 0.75f;
    float maximumPitch = 1.25f;
    float gas_network = 0, engineRPM_network = 0;
    float gas_lerp = 0, engineRPM_lerp = 0;
    bool m_StartedSound = false;
    engine::Ref<Vehicle> vehicle;

    void StartSound();
    void StopSound();
    // On a copy: plays while somebody sits in the car, silent otherwise.
    void UpdateOccupancy();
    float MaxRpm() const;

    void OnSerializeView(engine::NetworkStream& stream) override;

protected:
    void Created() override;
    void Update() override;
    void Disabled() override;

private:
    engine::AudioSource* MakeSource(const char* name, const std::shared_ptr<const engine::AudioClip>& clip);
};

}  // namespace game
