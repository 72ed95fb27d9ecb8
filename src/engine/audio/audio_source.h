// AudioSource: a component that plays clips from where its object is. Settings are plain fields
// read every frame; playback goes through the calls below. The audio system keeps each sound's
// position: from the end of the frame in which it started (when the device is told to play it)
// it advances in real time times the pitch. Sounds therefore keep playing while game time is
// paused, unless `followTimeScale` asks them to slow and stop with it, and a clip that does not
// loop ends by itself, on the silent device as on a real one.
//
// An enabled source on an active object takes part; disabling it or its object stops it, and
// enabling it again plays its clip when `playOnAwake` is set. Without an AudioSystem in the
// engine a source keeps its settings but never advances.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/core/component.h"
#include "math/quat.h"
#include "math/vec3.h"

namespace engine {

class AudioSystem;

enum class AudioRolloffMode {
    Logarithmic,  // minDistance / distance beyond minDistance, held from maxDistance on
    Linear,       // full at minDistance, silent at maxDistance
};

// A named output that several sources share, with a volume of its own (music, effects).
struct AudioMixerGroup {
    std::string name;
    float volume = 1;
};

class AudioSource final : public Component {
public:
    // ---- settings ----
    bool loop = false;
    float volume = 1;  // 0..1
    float pitch = 1;   // playback rate, 0..3; 0 stalls the sound
    bool mute = false;
    bool playOnAwake = true;
    // Keeps playing while the listener is paused (menu clicks during a pause).
    bool ignoreListenerPause = false;
    // Not scaled by the listener's master volume.
    bool ignoreListenerVolume = false;
    // Pitch (and so speed) times the game time scale: slow motion slows the sound, a scale of 0
    // stalls it.
    bool followTimeScale = false;
    // 0: heard the same everywhere (interface sounds); above 0 the sound is panned from where
    // it is, and its distance attenuation is mixed in by this fraction (1: fully attenuated).
    float spatialBlend = 0;
    float minDistance = 1;
    float maxDistance = 500;
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
    std::shared_ptr<const AudioMixerGroup> outputAudioMixerGroup;  // null: straight to the listener

    // ---- playback ----
    const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
    // Changing the clip stops the clip that was playing (one-shots go on).
    void SetClip(std::shared_ptr<const AudioClip> clip);

    // Plays the clip from the start (or from where SetTime put it while stopped), restarting it
    // when it plays or is paused. Without a clip nothing happens.
    void Play();
    // Plays `clip` once over whatever the source is playing, at `volume_scale` of its volume,
    // without changing the source's clip; several may overlap. A null clip is refused with a
    // warning.
    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volume_scale = 1);
    // Stops the clip and every one-shot; the position goes back to 0.
    void Stop();
    // Holds everything the source plays where it is; UnPause goes on from there. Pausing a
    // source that plays nothing does nothing.
    void Pause();
    void UnPause();

    // True while the clip or a one-shot plays and the source is not paused. A sound held by the
    // listener's global pause still counts as playing.
    bool isPlaying() const;
    bool isPaused() const { return paused_; }
    // Position in the clip, in seconds and in sample frames. 0 when stopped (and again after a
    // clip that does not loop has ended), kept while paused.
    float time() const { return static_cast<float>(main_.position); }
    int timeSamples() const;
    // Moves the clip's position, clamped into the clip; a stopped source starts there on the
    // next Play.
    void SetTime(float seconds);
    void SetTimeSamples(int samples);

    // Plays `clip` once at a world position on a temporary object "One shot audio", fully
    // spatial, destroyed when the sound is over. Returns the source (for further settings), or
    // nullptr for a null clip.
    static AudioSource* PlayClipAtPoint(Engine& engine, std::shared_ptr<const AudioClip> clip, math::Vec3 position,
                                        float volume = 1);

    // The rate the clip currently advances at (pitch, clamped, times the time scale when
    // following it).
    float EffectivePitch() const;

protected:
    void Enabled() override;
    void Disabled() override;

private:
    friend class AudioSystem;

    // One playing sound: the source's clip or a one-shot.
    struct Playback {
        std::shared_ptr<const AudioClip> clip;
        double position = 0;  // seconds into the clip
        float volume_scale = 1;
        VoiceId voice = 0;
        bool started = false;  // handed to the device; its clock runs from then
        bool seek = false;     // the position moved; the device follows at the end of the frame
    };

    // What the audio system hands each source every frame.
    struct Hearing {
        math::Vec3 listener_position;
        math::Quat listener_rotation;
        float master_volume = 1;
        bool listener_paused = false;
        float time_scale = 1;
    };

    void Attach(AudioSystem* system) { system_ = system; }
    bool Held(bool listener_paused) const { return paused_ || (listener_paused && !ignoreListenerPause); }
    void Advance(double real_seconds, float time_scale, bool listener_paused);
    void Sync(AudioDevice& device, const Hearing& hearing);
    void Release(Playback& playback);
    float DistanceGain(float distance) const;

    std::shared_ptr<const AudioClip> clip_;
    Playback main_;
    bool main_playing_ = false;
    bool position_set_ = false;  // SetTime while stopped: the next Play starts there
    bool paused_ = false;
    std::vector<Playback> one_shots_;
    AudioSystem* system_ = nullptr;  // set while enabled in an engine with an audio system
    bool destroy_when_done_ = false;
    float time_scale_ = 1;  // as of the last frame, for EffectivePitch
};

}  // namespace engine
