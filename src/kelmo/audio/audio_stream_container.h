// AudioStreamContainer: one sound group. A pool of streams (one engine audio source each, on the
// persistent holder object "[<name>] AudioSources") plus the streams bound to callers' sources,
// with the group's volume (stored as "kelmogroupvolume" + name), mute ("kelmogroupmuted" + name),
// solo rule (a new sound stops the group's other sounds), real-time volume fades and the rule
// that its streams follow the game time scale in pitch.
//
// The pool only grows: a finished stream is reused by the next sound, and sources are never
// removed. Groups live as long as the framework on their engine.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "kelmo/audio/playing_sound.h"
#include "kelmo/audio/stream_group.h"
#include "kelmo/services/safe_event.h"
#include "kelmo/utility/delegate.h"

namespace Kelmo::Audio {

class AudioStream;

class AudioStreamContainer : public std::enable_shared_from_this<AudioStreamContainer> {
public:
    static constexpr std::string_view settings_volume_pref = "kelmogroupvolume";
    static constexpr std::string_view settings_muted_pref = "kelmogroupmuted";
    // Beyond this many streams a development build reports the group as overgrown.
    static constexpr int kStreamsWarningCount = 15;

    // A group named `name`: volume and mute are read from the stored preferences (defaults 1 and
    // not muted), solo from the settings. The holder object is made on first need.
    AudioStreamContainer(std::string name, AudioGroupSettings settings);
    ~AudioStreamContainer();
    AudioStreamContainer(const AudioStreamContainer&) = delete;
    AudioStreamContainer& operator=(const AudioStreamContainer&) = delete;

    bool IsMusicLike() const { return group_settings_.isMusicLike; }
    bool IsMuted() const { return mute_; }
    float Volume() const { return volume_; }
    void Volume(float volume) { SetVolume(volume, false); }
    bool Solo() const { return solo_playing_; }
    void Solo(bool solo) { solo_playing_ = solo; }
    bool HandleTimeScale() const { return handle_time_scale_; }
    // Also puts every live stream's pitch back to its own pitch under the new rule.
    void HandleTimeScale(bool handle);

    // Sets the group volume (not clamped) on every stream; with saving also stores it.
    void SetVolume(float volume, bool save_prefs);
    // Fades the group volume to `volume` (clamped to 0..1) in steps of 0.2 s of real time over
    // about `duration` seconds, unaffected by the game time scale; with saving the target is
    // stored at once. A running fade is cancelled. duration <= 0: SetVolume.
    void SetVolume(float volume, float duration, bool save_prefs);
    // Mutes or unmutes every stream that is not muted by itself; with saving also stores it.
    void Mute(bool mute, bool save_prefs);
    // volume x volume_multiplier: what the streams scale their own volume by.
    float VolumeMultiplierForStreams() const { return volume_ * group_settings_.volume_multiplier; }

    // Stops every stream playing a clip of that name (whole sequences searched, ignoring case),
    // with a fade; the count (as adjusted by OnStopSound).
    int StopSound(std::string_view snd_name, float fade_duration);
    void StopSounds(float fade_duration);
    void Release() { StopSounds(0); }

    bool IsSoundPlaying(std::string_view snd_name, bool searchInWholeSequence);
    bool IsSoundPlayingAny();
    // A handle on the first stream playing that clip (whole sequences searched), or Empty.
    PlayingSound GetPlaying(std::string_view snd_name);
    // A handle per playing stream, in list order.
    std::vector<PlayingSound> GetAllPlaying();
    // A free pooled stream: an idle one, or a new source on the holder object.
    std::shared_ptr<AudioStream> GetEmpty();
    // Solo rule before a new sound starts: stops the group's sounds, except those with
    // completion listeners (reported as an error).
    void OnPrepareNewSound();
    void BindStream(std::shared_ptr<AudioStream> stream);
    void UnbindStream(const AudioStream* stream);

    const std::string& stream_type_name() const { return stream_type_name_; }
    const AudioGroupSettings& group_settings() const { return group_settings_; }
    // The holder object of the pooled sources, made when missing (nullptr without a framework).
    engine::GameObject* src_parent();
    // The holder object if it exists (never makes it).
    engine::GameObject* holder() const { return src_parent_.Get(); }
    const std::vector<std::shared_ptr<AudioStream>>& elements() const { return elements_; }
    bool IsFading() const { return fadeVolumeAction_.IsRunning(); }

    // Lets an outside player report a named sound (no name: any sound) as playing: it adds to
    // the counter.
    std::function<void(const std::optional<std::string>& name, int& counter)> OnSoundPlayingRequest;
    // Told how many sounds a stop affected (no name: all of them); may change the count.
    std::function<void(const std::optional<std::string>& name, int& counter)> OnStopSound;
    // Listeners of the effective group volume (volume x multiplier). A failing listener is logged
    // with "Audio group " + name and kept.
    void AddOnGroupVolumeChanged(Utility::Delegate<void(float)> listener);
    void RemoveOnGroupVolumeChanged(const Utility::Delegate<void(float)>& listener);
    // Listeners of the mute flag (a failing one is logged and removed).
    void AddOnGroupMuted(SafeEvent<bool>::Listener listener) { groupMuted_ += std::move(listener); }
    void RemoveOnGroupMuted(const SafeEvent<bool>::Listener& listener) { groupMuted_ -= listener; }

private:
    void ApplyVolume(float volume);
    void CallOnStopSound(const std::optional<std::string>& name, int& count);
    bool AskPlayingRequest(const std::optional<std::string>& name);
    static engine::Routine Fade(std::weak_ptr<AudioStreamContainer> self, float target, float step);

    std::string stream_type_name_;
    AudioGroupSettings group_settings_;
    engine::Ref<engine::GameObject> src_parent_;
    std::vector<std::shared_ptr<AudioStream>> elements_;
    float volume_ = 1;
    bool handle_time_scale_ = false;
    bool mute_ = false;
    bool solo_playing_ = false;
    engine::RoutineHandle fadeVolumeAction_;
    std::vector<Utility::Delegate<void(float)>> onGroupVolumeChanged_;
    SafeEvent<bool> groupMuted_;
};

}  // namespace Kelmo::Audio
