/*
 * Plays two looping sources, one for the engine under gas and one for it off gas, and sets their
 * volume and pitch each frame from gas and engine speed. The owner reads these from its own car;
 * other copies ease towards streamed values. On those copies the seats decide whether the sources
 * exist, checked each frame and on each accepted packet. StartSound and StopSound create and
 * destroy the sources, with m_StartedSound guarding against doing either twice.
 */
#include "game/vehicles/network_engine_audio.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/network/network_view.h"
#include "engine/physics/car_controller.h"
#include "engine/physics/car_input.h"
#include "game/building/room_rules.h"
#include "game/sounds/game_sounds.h"
#include "game/vehicles/vehicle.h"

namespace game {

NetworkEngineAudio::Levels NetworkEngineAudio::LevelsFor(float g, float r) const {
    const float gas = std::clamp(g, 0.0f, 1.0f);
    const float max_rpm = MaxRpm();
    const float share = max_rpm > 0 ? std::clamp(r / max_rpm, 0.0f, 1.0f) : 0.0f;
    return {minimumVolume + gas * (maximumVolume - minimumVolume), maximumVolume * (1 - gas),
            minimumPitch + share * (maximumPitch - minimumPitch)};
}

float NetworkEngineAudio::MaxRpm() const {
    const engine::CarController* c = drivetrain.Get();
    return c ? c->max_rpm : 6000.0f;
}

void NetworkEngineAudio::Created() {
    // References and clips that are already set are kept; gaps are filled from this object and the
    // game's sounds folder.
    if (!drivetrain) drivetrain = engine::Ref<engine::CarController>(GetComponent<engine::CarController>());
    if (!inputs) inputs = engine::Ref<engine::CarInput>(GetComponent<engine::CarInput>());
    if (!vehicle) vehicle = engine::Ref<Vehicle>(GetComponent<Vehicle>());
    const std::string folder(kGameSoundsFolder);
    if (!engineOn) engineOn = engine().resources().Load<engine::AudioClip>(folder + std::string(sounds::kEngineOn));
    if (!engineOff) engineOff = engine().resources().Load<engine::AudioClip>(folder + std::string(sounds::kEngineOff));
    if (auto* v = GetComponent<engine::NetworkView>()) {
        // The check keeps this component from being streamed twice.
        if (std::none_of(v->observed.begin(), v->observed.end(), [&](const auto& r) { return r.Get() == this; }))
            v->observed.emplace_back(this);
    }
}

// The source sits on a child object, so it moves with the car and can be destroyed without
// touching the car. A missing clip still gives a source, one that is not started.
engine::AudioSource* NetworkEngineAudio::MakeSource(const char* name, const std::shared_ptr<const engine::AudioClip>& clip) {
    engine::GameObject* child = engine().CreateGameObject(name, &transform());
    auto* source = child->AddComponent<engine::AudioSource>();
    source->loop = true;
    source->spatialBlend = 1;
    source->SetClip(clip);
    if (clip) source->Play();
    return source;
}

void NetworkEngineAudio::StartSound() {
    if (m_StartedSound) return;
    engineOnSource = engine::Ref<engine::AudioSource>(MakeSource(kOnName, engineOn));
    engineOffSource = engine::Ref<engine::AudioSource>(MakeSource(kOffName, engineOff));
    m_StartedSound = true;
}

void NetworkEngineAudio::StopSound() {
    for (engine::Ref<engine::AudioSource>* s : {&engineOnSource, &engineOffSource}) {
        // The whole child object goes, not just the source. Clearing the reference afterwards lets
        // a later StartSound begin afresh.
        if (engine::AudioSource* source = s->Get()) engine().Destroy(&source->gameObject());
        *s = {};
    }
    m_StartedSound = false;
}

void NetworkEngineAudio::Update() {
    const bool owner = OwnsObject(GetComponent<engine::NetworkView>());
    float g = 0, r = 0;
    if (owner) {
        // For the owner, Update does not look at the seats: it only adjusts sound that has been
        // started elsewhere.
        if (!m_StartedSound) return;
        g = inputs ? std::max(inputs->gas, 0.0f) : 0.0f;
        r = drivetrain ? drivetrain->EngineRpm() : 0.0f;
    } else {
        // The limit of 1 means a long frame lands on the target instead of overshooting it. Easing
        // runs even while silent, so the levels are current when the sound starts.
        const float k = std::clamp(engine().time().Delta() * kSmoothing, 0.0f, 1.0f);
        gas_lerp += (gas_network - gas_lerp) * k;
        engineRPM_lerp += (engineRPM_network - engineRPM_lerp) * k;
        // A parked car's stream goes quiet, so the seats decide here as well as on each entry.
        UpdateOccupancy();
        if (!m_StartedSound) return;
        g = gas_lerp;
        r = engineRPM_lerp;
    }
    const Levels l = LevelsFor(g, r);
    if (engine::AudioSource* on = engineOnSource.Get()) {
        on->volume = l.on_volume;
        on->pitch = l.pitch;
    }
    if (engine::AudioSource* off = engineOffSource.Get()) {
        off->volume = l.off_volume;
        off->pitch = l.pitch;
    }
}

void NetworkEngineAudio::Disabled() {
    // The sources live on child objects and would otherwise go on looping at their last levels.
    if (m_StartedSound) StopSound();
}

void NetworkEngineAudio::OnSerializeView(engine::NetworkStream& stream) {
    if (stream.IsWriting()) {
        // Quantised, so that an idling engine's tiny wobble writes the same bytes and costs
        // nothing: gas in steps of 1/127, engine speed in steps of kRpmStep.
        stream.SendFraction(inputs ? std::clamp(inputs->gas, 0.0f, 1.0f) : 0.0f);
        const float rpm = drivetrain ? drivetrain->EngineRpm() : 0.0f;
        // Clamping lets a NaN through, and converting that to an integer is undefined, so a speed
        // that is not finite is sent as 0.
        const float steps = std::isfinite(rpm) ? std::round(std::clamp(rpm, 0.0f, kMaxStreamedRpm) / kRpmStep) : 0.0f;
        stream.SendNext(static_cast<std::int32_t>(steps));
        return;
    }
    const float g = stream.ReceiveFraction();
    const std::int32_t steps = stream.ReceiveInt();
    // A failed read or an out-of-range speed drops the whole packet: gas, speed and occupancy stay
    // as they were.
    if (stream.failed() || steps < 0 || steps * kRpmStep > kMaxStreamedRpm) return;
    gas_network = std::max(g, 0.0f);
    engineRPM_network = static_cast<float>(steps) * kRpmStep;
    UpdateOccupancy();
}

void NetworkEngineAudio::UpdateOccupancy() {
    // Acts only when occupancy and sound disagree, so repeated calls are harmless. A car with no
    // vehicle component counts as empty.
    const bool occupied = vehicle && vehicle->PlayersInVehicle();
    if (occupied && !m_StartedSound) StartSound();
    else if (!occupied && m_StartedSound) StopSound();
}

}  // namespace game
