// AudioListener: the ears of the scene, usually on the main camera. Sounds are placed relative
// to it. One listener is heard from at a time: the first enabled one; a second active listener
// is reported once as a warning. While no listener is enabled, nothing is heard (sources still
// play through in time).
//
// The master volume and the global pause belong to the listener's side of the audio system and
// are reached through the static calls, which do nothing (and read 1 / false) in an engine
// without an AudioSystem.
#pragma once

#include "engine/core/component.h"

namespace engine {

class AudioListener final : public Component {
public:
    static constexpr bool kDisallowMultiple = true;

    // Master volume, 0..1, applied to every source that does not ignore it.
    static float volume(const Engine& engine);
    static void SetVolume(Engine& engine, float volume);
    // Global pause: holds every source that does not ignore it, where it is.
    static bool pause(const Engine& engine);
    static void SetPause(Engine& engine, bool paused);

protected:
    void Enabled() override;
    void Disabled() override;
};

}  // namespace engine
