/*
 * Forwards the game pause to the audio controller; the scope makes this engine current while the
 * handler is registered, and without the framework nothing happens.
 */
#include "kelmo/audio/audio_setup.h"

#include "engine/core/engine.h"
#include "kelmo/audio/audio_controller_base.h"
#include "kelmo/services/kelmo_runtime.h"
#include "kelmo/services/pause_manager.h"

namespace Kelmo::Audio {

void InstallAudio(engine::Engine& engine) {
    if (!KelmoRuntime::Of(engine)) return;
    engine::Engine::Scope scope(engine);
    PauseManager::SetAudioPauseHandler([](bool paused) { AudioControllerBase::Pause(paused); });
}

}  // namespace Kelmo::Audio
