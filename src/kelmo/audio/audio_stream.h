// AudioStream: one engine audio source in use by a sound group, either one of the group's pooled
// sources or a caller's own. It plays a request (one clip, or a sequence of clips with pauses),
// watches a single clip to its end, fades its volume, and reports completion (the sound ended by
// itself) and stops (whatever the reason). Stop listeners always run before completion listeners.
//
// Streams, their watchers and fades live on the framework's persistent routine runner, so a
// pooled stream keeps playing across scene changes.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "kelmo/audio/playing_sound.h"
#include "kelmo/audio/stream_group.h"
#include "kelmo/services/safe_event.h"
#include "kelmo/utility/delegate.h"

namespace Kelmo::Audio {

class AudioHandler;
class AudioSequenceStream;
class AudioStreamContainer;

class AudioStream : public std::enable_shared_from_this<AudioStream> {
public:
    static constexpr std::string_view wrongOnCompleteSubscribe =
        "You are trying to add a listener to the OnComplete event, while the sound is in the loop. Under these "
        "conditions, the event will never be triggered.\nYou can use the Onstop event that will be triggered when "
        "sound is interrupted.\nThe subscription will still be successful if you are confident that you are doing.";

    // A stream on `source` for `container`, bound to it. The source no longer plays on creation.
    static std::shared_ptr<AudioStream> Create(engine::AudioSource* source, AudioStreamContainer& container);

    // Plays the request: one clip directly (firstOnly) or a sequence. Empty without a source.
    PlayingSound Play(AudioHandler& handler, bool firstOnly);

    // Own volume: the source gets group volume x group multiplier x volume.
    void SetVolume(float volume);
    // Own mute: the source is muted when this or the group is.
    void SetMute(bool mute);
    // Own pitch; the source follows the game time scale on top of it when the group handles the
    // time scale and the source does not ignore the pause.
    void SetPitch(float pitch);
    // Repetitions after the start; see the header of AudioHandler for their meaning.
    void SetLoops(int repeats);
    void SetOutputMixerGroup(MixerOutput group);
    // 0.1 when not playing; a sequence's estimated pass length; else what is left of the clip.
    float GetTimeLeft() const;
    // A sequence's estimated pass length; 0 without a clip; else the clip's length at this pitch.
    float GetLength() const;
    bool IsSequence() const { return sequence_playing_ != nullptr; }
    // Playing a clip of that name (ignoring case): the current clip, or any clip of a sequence
    // when searchInWholeSequence.
    bool IsPlayingClip(std::string_view clip_name, bool searchInWholeSequence) const;
    // The source sits on `holder` (a pooled stream of the group whose holder it is).
    bool IsAttachedTo(const engine::GameObject* holder) const;
    // Watches a single clip to its end, then completes.
    void StartSoundStopMonitor();
    void KillSoundStopMonitor();
    // Moves the own volume to target over duration seconds (at once when duration <= 0), then
    // runs callback. A running change is cancelled first.
    void SetSmoothVolume(float duration, float target, Utility::Action callback);
    // Fades out (never longer than what is left of a clip that does not loop), then stops.
    void Stop(float fade_duration);
    // Stops at once: the sequence, fades and watchers end, completion listeners are dropped and
    // stop listeners run (detaching every handle). A stream on a caller's source leaves its group.
    void Stop();
    void Pause(bool pause);
    std::string GetClipName() const;
    // The sound ended by itself: stops, then runs the completion listeners.
    void CompleteStream();
    // The group's effective volume changed.
    void OnGroupVolume(float volume);
    // "Audio: <source> [<clip>] <msg>" to the engine log: errors always, other lines only with the
    // settings' audio_controller_debug.
    void LogClip(std::string_view msg, bool error = false) const;

    // Exists and still has a source.
    explicit operator bool() const { return src() != nullptr; }

    engine::AudioSource* src() const { return src_.Get(); }
    AudioStreamContainer* container() const { return container_.lock().get(); }
    bool playing() const { return playing_; }
    bool paused() const { return paused_; }
    bool mute_self() const { return mute_self_; }
    float volume_self() const { return volume_self_; }
    float pitch_self() const { return pitch_self_; }
    const std::shared_ptr<AudioSequenceStream>& sequence_playing() const { return sequence_playing_; }

    // Run when the sound ends by itself (a failing one is logged with "Audio On Complete").
    std::vector<Utility::Action> OnComplete;
    // Run whenever the stream stops; handles detach through it.
    SafeEvent<> OnStop;

    // Sets the source pitch from pitch_self and the group's time-scale rule.
    void ApplyPitch();

private:
    AudioStream(engine::AudioSource* source, std::weak_ptr<AudioStreamContainer> container);
    static engine::Routine StopMonitor(std::weak_ptr<AudioStream> self);
    static engine::Routine SmoothVolume(std::weak_ptr<AudioStream> self, float target, float rate,
                                        Utility::Action callback);
    // A caller's source rather than one of the group's pooled ones.
    bool OnCallerSource() const;

    engine::Ref<engine::AudioSource> src_;
    std::weak_ptr<AudioStreamContainer> container_;
    bool playing_ = false;
    bool paused_ = false;
    bool mute_self_ = false;
    float volume_self_ = 1;
    float pitch_self_ = 1;
    std::shared_ptr<AudioSequenceStream> sequence_playing_;
    engine::RoutineHandle sound_stop_monitor_;
    engine::RoutineHandle smooth_volume_change_action_;
};

// Waits while the stream's source plays, is paused or still holds a position; ends at once when
// the stream or its source is gone. (A constructor, not an aggregate: g++ 12 destroys aggregate
// temporaries of a co_await expression twice.)
class WaitForEndAudio {
public:
    explicit WaitForEndAudio(std::weak_ptr<AudioStream> stream) : stream_(std::move(stream)) {}
    bool KeepWaiting() const;
    engine::WaitUntil operator co_await() const;

private:
    std::weak_ptr<AudioStream> stream_;
};

}  // namespace Kelmo::Audio
