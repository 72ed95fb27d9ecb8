/*
 * Passes the listener's static calls on to the engine's audio system, which holds the volume and
 * the pause state, and enters or removes the component there as it is enabled or disabled. The
 * system is looked up on each call, so no pointer to it is kept.
 */
#include "engine/audio/audio_listener.h"

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"

namespace engine {

float AudioListener::volume(const Engine& engine) {
    const auto* system = engine.GetSubsystem<AudioSystem>();
    return system ? system->masterVolume() : 1.0f;
}

void AudioListener::SetVolume(Engine& engine, float volume) {
    if (auto* system = engine.GetSubsystem<AudioSystem>()) system->SetMasterVolume(volume);
}

bool AudioListener::pause(const Engine& engine) {
    const auto* system = engine.GetSubsystem<AudioSystem>();
    return system && system->paused();
}

void AudioListener::SetPause(Engine& engine, bool paused) {
    if (auto* system = engine.GetSubsystem<AudioSystem>()) system->SetPaused(paused);
}

// With no system yet nothing is recorded; AudioSystem::AdoptExisting collects the listener when
// one is added.
void AudioListener::Enabled() {
    if (auto* system = engine().GetSubsystem<AudioSystem>()) system->Register(*this);
}

void AudioListener::Disabled() {
    if (auto* system = engine().GetSubsystem<AudioSystem>()) system->Unregister(*this);
}

}  // namespace engine
