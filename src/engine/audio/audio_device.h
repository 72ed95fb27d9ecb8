// AudioDevice: where sounds are heard. The audio system drives it with voices (one playing
// clip each) whose gain, pitch and listener-relative position it has already worked out, so a
// device only mixes. Two exist: OpenAL Soft (OpenAlAudioDevice) and a silent one
// (NullAudioDevice) for headless runs and machines without sound.
//
// Play positions are kept by the audio system, not read back from the device, so both devices
// behave the same frame for frame; the device is told where to start and when to seek.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "math/vec3.h"

namespace engine {

class AudioClip;

using VoiceId = std::uint32_t;  // 0: no voice

struct VoiceParams {
    float gain = 1;         // 0..1, everything folded in: volume, mute, distance, listener volume
    float pitch = 1;        // > 0; a stalled voice is sent paused instead
    bool loop = false;
    bool paused = false;
    bool spatial = false;   // false: heard centred, `position` ignored
    math::Vec3 position{};  // relative to the listener: +x right, +y up, +z ahead
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    virtual std::string Name() const = 0;
    virtual bool IsNull() const = 0;

    // A new voice, or 0 when the device has none left (that sound then goes unheard, though the
    // system still plays it through in time).
    virtual VoiceId CreateVoice() = 0;
    virtual void DestroyVoice(VoiceId voice) = 0;
    // Starts `clip` on the voice, `position` seconds in.
    virtual void Start(VoiceId voice, const std::shared_ptr<const AudioClip>& clip, double position,
                       const VoiceParams& params) = 0;
    virtual void Update(VoiceId voice, const VoiceParams& params) = 0;
    virtual void Seek(VoiceId voice, double position) = 0;
    virtual void Stop(VoiceId voice) = 0;
    // Overall output gain (0 while no listener is active).
    virtual void SetMasterGain(float gain) = 0;
    // After every voice was updated for a frame: a chance to batch and to drop cached data of
    // clips that no longer exist.
    virtual void EndFrame() {}
};

}  // namespace engine
