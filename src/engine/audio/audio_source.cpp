/*
 * Keeps the clocks of one main sound and a list of one-shots, and turns them into device voices.
 * Play, PlayOneShot and SetTime only change this state; Sync later creates the voice, starts or
 * seeks it and sends its parameters, while Advance moves positions on and ends sounds that are
 * over. The started and seek flags join the two: Advance leaves a position alone until Sync has
 * passed it to the device. Code here that drops a playback calls Release first, so that its voice
 * is given back.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// One-shots a single source keeps at once; beyond it the oldest makes way.
constexpr std::size_t kMaxOneShots = 32;

// NaN is unequal to itself and becomes `lo`, so a NaN volume gives silence and a NaN pitch a
// stall.
float Clamped(float v, float lo, float hi) { return v != v ? lo : std::clamp(v, lo, hi); }

}  // namespace

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
    // Setting the same clip again lets it play on and keeps a position stored for the next Play.
    if (clip == clip_) return;
    Release(main_);
    main_ = Playback{};
    main_playing_ = false;
    position_set_ = false;
    clip_ = std::move(clip);
}

void AudioSource::Play() {
    if (!clip_) return;
    // Read before main_ is reset below. Only a position stored while stopped counts, so Play
    // during playback restarts at 0.
    const double start = position_set_ ? main_.position : 0.0;
    Release(main_);
    main_ = Playback{};
    main_.clip = clip_;
    main_.position = start;
    main_playing_ = true;
    position_set_ = false;
    paused_ = false;
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volume_scale) {
    if (!clip) {
        Log::Warning("AudioSource '" + gameObject().name() + "': PlayOneShot without a clip");
        return;
    }
    if (one_shots_.size() >= kMaxOneShots) {
        Release(one_shots_.front());
        one_shots_.erase(one_shots_.begin());
    }
    Playback shot;
    shot.clip = std::move(clip);
    shot.volume_scale = Clamped(volume_scale, 0.0f, 1.0f);
    // Does not clear paused_: a one-shot added to a paused source waits until UnPause or Play.
    one_shots_.push_back(std::move(shot));
}

void AudioSource::Stop() {
    Release(main_);
    main_ = Playback{};
    main_playing_ = false;
    position_set_ = false;
    paused_ = false;
    for (Playback& shot : one_shots_) Release(shot);
    one_shots_.clear();
}

void AudioSource::Pause() {
    if (isPlaying()) paused_ = true;
}

void AudioSource::UnPause() { paused_ = false; }

bool AudioSource::isPlaying() const { return !paused_ && (main_playing_ || !one_shots_.empty()); }

int AudioSource::timeSamples() const {
    if (!clip_) return 0;
    return static_cast<int>(std::floor(main_.position * clip_->frequency()));
}

void AudioSource::SetTime(float seconds) {
    if (!clip_) return;
    const double length = clip_->length();
    // For a 1 s clip at 44100 Hz, a request for 2 s is clamped to 1 and then to about 0.99998, the
    // start of the last frame. The max keeps the range valid for an empty clip.
    const double last = std::max(0.0, length - 1.0 / clip_->frequency());  // inside the clip, not at its end
    main_.position = std::clamp(static_cast<double>(Clamped(seconds, 0.0f, static_cast<float>(length))), 0.0, last);
    if (main_playing_) {
        // A playing voice has to be told to jump, which Sync does before it clears the flag; a
        // stopped source has no voice, so Play picks the position up.
        main_.seek = true;
    } else {
        position_set_ = true;
    }
}

void AudioSource::SetTimeSamples(int samples) {
    if (!clip_) return;
    SetTime(static_cast<float>(static_cast<double>(samples) / clip_->frequency()));
}

float AudioSource::EffectivePitch() const {
    const float p = Clamped(pitch, 0.0f, 3.0f);
    // The product is not clamped again: pitch 3 at a time scale of 2 gives a rate of 6.
    return followTimeScale ? p * time_scale_ : p;
}

AudioSource* AudioSource::PlayClipAtPoint(Engine& engine, std::shared_ptr<const AudioClip> clip, math::Vec3 position,
                                          float volume) {
    if (!clip) {
        Log::Warning("PlayClipAtPoint without a clip");
        return nullptr;
    }
    GameObject* go = engine.CreateGameObject("One shot audio");
    go->transform().SetPosition(position);
    auto* source = go->AddComponent<AudioSource>();
    // Keeps a later enable from starting the clip again; this sound is started by the Play below.
    source->playOnAwake = false;
    source->spatialBlend = 1;
    source->volume = volume;
    // Read now because the pointer is moved away in the next statement.
    const float length = clip->length();
    source->SetClip(std::move(clip));
    source->Play();
    if (source->system_) {
        source->destroy_when_done_ = true;  // when the sound is over, pauses and pitch included
    } else {
        engine.Destroy(go, length);  // nothing will play it; do not leave the object behind
    }
    return source;
}

void AudioSource::Enabled() {
    if (auto* system = engine().GetSubsystem<AudioSystem>()) system->Register(*this);
    if (playOnAwake && clip_) Play();
}

void AudioSource::Disabled() {
    // Must come before system_ is cleared: Release reaches the device through it, and the voices
    // would otherwise stay allocated.
    Stop();
    if (system_) system_->Unregister(*this);
    system_ = nullptr;
}

// Works on a playback without a voice too, when only the flags are reset, so calling it twice does
// nothing more. The position is left as it is.
void AudioSource::Release(Playback& playback) {
    if (playback.voice && system_) {
        system_->device().Stop(playback.voice);
        system_->device().DestroyVoice(playback.voice);
    }
    playback.voice = 0;
    playback.started = false;
}

// A held source keeps all its positions, but the time scale is still stored and the check for
// destruction at the end still runs.
void AudioSource::Advance(double real_seconds, float time_scale, bool listener_paused) {
    time_scale_ = time_scale;
    if (!Held(listener_paused)) {
        const double step = real_seconds * EffectivePitch();
        // A sound's clock runs from when the device was told to play it (or to seek), so a sound
        // started between frames is not cut short by the frame that follows.
        auto still_playing = [step](Playback& p, bool looping) {
            if (!p.started || p.seek) return true;
            const double length = p.clip->length();
            // An empty clip ends at once, even when looping, which also keeps a zero divisor away
            // from std::fmod.
            if (length <= 0) return false;
            p.position += step;
            if (!looping) return p.position < length;
            // Keeps the overshoot: in a 2 s loop, 1.9 plus a step of 0.3 gives 2.2 and wraps to
            // 0.2.
            p.position = std::fmod(p.position, length);
            return true;
        };
        if (main_playing_ && !still_playing(main_, loop)) {
            Release(main_);
            main_ = Playback{};
            main_playing_ = false;
        }
        for (auto it = one_shots_.begin(); it != one_shots_.end();) {
            if (still_playing(*it, false)) {
                ++it;
                continue;
            }
            Release(*it);
            it = one_shots_.erase(it);
        }
    }
    if (destroy_when_done_ && !main_playing_ && one_shots_.empty()) {
        // Cleared first so that destruction is requested once, even if the source is advanced
        // again before the object goes.
        destroy_when_done_ = false;
        engine().Destroy(&gameObject());
    }
}

float AudioSource::DistanceGain(float distance) const {
    // The floor of 0.001 keeps the division in the last line defined, and `far` is never below
    // `near`.
    const float near = std::max(Clamped(minDistance, 0.0f, 1e9f), 1e-3f);
    const float far = std::max(Clamped(maxDistance, 0.0f, 1e9f), near);
    if (distance <= near) return 1;
    // Linear from 1 to 11 gives 1 - 5 / 10 = 0.5 at distance 6. Logarithmic from 1 to 500 gives 1
    // / 4 = 0.25 at distance 4 and stays at 1 / 500 = 0.002 beyond 500.
    if (rolloffMode == AudioRolloffMode::Linear) return far > near ? std::max(0.0f, 1 - (distance - near) / (far - near)) : 0.0f;
    return near / std::min(distance, far);
}

void AudioSource::Sync(AudioDevice& device, const Hearing& hearing) {
    if (!main_playing_ && one_shots_.empty()) return;
    time_scale_ = hearing.time_scale;
    const float rate = EffectivePitch();
    VoiceParams base;
    base.pitch = rate > 0 ? rate : 1;
    base.paused = Held(hearing.listener_paused) || rate <= 0;
    float gain = mute ? 0.0f : Clamped(volume, 0.0f, 1.0f);
    if (!ignoreListenerVolume) gain *= hearing.master_volume;
    if (outputAudioMixerGroup) gain *= Clamped(outputAudioMixerGroup->volume, 0.0f, 1.0f);
    const float blend = Clamped(spatialBlend, 0.0f, 1.0f);
    if (blend > 0) {
        // The inverse rotation turns the world offset into the listener's own axes. Rotation keeps
        // length, so the same vector serves for panning and for distance.
        const math::Vec3 relative =
            math::Quat::Inverse(hearing.listener_rotation) * (transform().position() - hearing.listener_position);
        // With a blend of 0.5 and a distance gain of 0.2 the factor is 0.5 + 0.5 * 0.2 = 0.6.
        gain *= (1 - blend) + blend * DistanceGain(relative.Length());
        base.spatial = true;
        base.position = relative;
    }

    auto sync = [&](Playback& playback, const VoiceParams& params) {
        if (!playback.started) {
            playback.voice = device.CreateVoice();  // 0 when the device is out of voices: unheard, still timed
            if (playback.voice) device.Start(playback.voice, playback.clip, playback.position, params);
            // Set even when no voice was free, so later frames do not ask for one again.
            playback.started = true;
            // Start was already given the current position, so a pending seek has nothing left to
            // do.
            playback.seek = false;
            return;
        }
        if (playback.voice && playback.seek) device.Seek(playback.voice, playback.position);
        playback.seek = false;
        if (playback.voice) device.Update(playback.voice, params);
    };
    if (main_playing_) {
        VoiceParams p = base;
        p.loop = loop;
        p.gain = gain;
        sync(main_, p);
    }
    for (Playback& shot : one_shots_) {
        // The copied `loop` is still false, so one-shots end even on a looping source.
        VoiceParams p = base;
        p.gain = gain * shot.volume_scale;
        sync(shot, p);
    }
}

}  // namespace engine
