// Puts the audio framework on an engine. After Kelmo::Bootstrap(engine) and with the engine's
// AudioSystem added (OpenAL for the client, the silent device headless):
//
//   engine.AddSubsystem<engine::AudioSystem>(headless ? engine::AudioBackend::Null : engine::AudioBackend::Auto);
//   Kelmo::Bootstrap(engine);
//   Kelmo::Audio::InstallAudio(engine);
//   game::RegisterGameSounds(engine);  // the clips under "Sounds/NonLanguage/"
//
// The controller itself starts at its first use.
#pragma once

namespace engine {
class Engine;
}

namespace Kelmo::Audio {

// The game pause (PauseManager) holds the audio output through the controller's master pause.
// Needs the framework on the engine; calling it again changes nothing.
void InstallAudio(engine::Engine& engine);

}  // namespace Kelmo::Audio
