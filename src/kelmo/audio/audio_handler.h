// AudioHandler: a sound request, built in a chain and then started.
//
//   AudioControllerBase::Play("Fire - AK47").Group(StreamGroup::FX).Volume(0.8f).Start();
//   AudioControllerBase::Play({"intro", "||0.5", "word"}).LikeVoice().OnComplete(done).Start();
//
// The caller names clips (or several clips with pauses between them), picks a group and sets
// volume, pitch, looping or a number of repetitions, completion and stop listeners, and starts
// it. Starting takes a free pooled stream of the group (or wraps the caller's own source), plays
// one clip directly or runs a sequence, and returns the PlayingSound handle. Options that decide
// how a sound starts are refused after the start (logged on the Audio channel); the others are
// forwarded to the running sound.
//
// Copies of a handler share one request. In development builds a request that had clips and is
// released without ever being started says so, with the call stack of its creation.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kelmo/audio/playing_sound.h"
#include "kelmo/audio/stream_group.h"
#include "kelmo/utility/delegate.h"

namespace engine {
class AudioSource;
}

namespace Kelmo::Audio {

// The fields of a request, in their order, then its bookkeeping.
struct AudioRequest {
    bool loop = false;
    float volume = 1;
    int stream_group_id = FX;
    bool duplicates_allowed = true;
    bool ignore_pause = false;
    bool managed_call_stop = true;  // a single clip that does not loop is watched to its end
    int repeats = 0;                // 0: once; negative: endlessly; 2 or more: that many passes
    float pitch = 1;
    float start_time = 0;
    std::optional<std::vector<float>> intervals;  // interval i is the pause before clip i
    MixerOutput mixer_group;
    std::vector<Utility::Action> complete_action;
    std::vector<Utility::Action> stop_action;
    std::vector<Clip> audio_clips;
    PlayingSound playingSound;
    std::string start_call_stack;  // development builds only

    bool started = false;
    bool warning_disabled = false;
    bool development = false;  // decided when the request is made

    AudioRequest() = default;
    AudioRequest(const AudioRequest&) = delete;
    AudioRequest& operator=(const AudioRequest&) = delete;
    // Reports a request with clips that was never started (development builds).
    ~AudioRequest();
};

class AudioHandler {
public:
    // An empty request (plays nothing).
    AudioHandler();
    explicit AudioHandler(std::vector<Clip> clips);

    // ---- before the start only ----
    AudioHandler& Group(int index);
    AudioHandler& LikeVoice() { return Group(VOICE); }
    AudioHandler& LikeMusic() { return Group(MUSIC); }
    AudioHandler& IgnorePause(bool ignore);
    AudioHandler& SetIgnorePause(bool ignore) { return IgnorePause(ignore); }
    AudioHandler& Intervals(std::vector<float> intervals);
    AudioHandler& SetIntervals(std::vector<float> intervals) { return Intervals(std::move(intervals)); }
    // Adds element-wise over the shorter length, or stores the list when none is stored; an
    // empty list does nothing.
    AudioHandler& AddIntervals(const std::vector<float>& intervals);
    AudioHandler& AllowDuplicate(bool allowed);
    AudioHandler& StartTime(float seconds);

    // ---- before the start stored, after it forwarded to the running sound ----
    AudioHandler& Volume(float volume);  // negative means 1
    AudioHandler& SetVolume(float volume) { return Volume(volume); }
    AudioHandler& Loop(bool loop);
    AudioHandler& SetLoop(bool loop) { return Loop(loop); }
    AudioHandler& Loops(int repeats);
    AudioHandler& Pitch(float pitch);
    AudioHandler& SetPitch(float pitch) { return Pitch(pitch); }
    AudioHandler& MixerGroup(MixerOutput group);
    AudioHandler& SetMixerGroup(MixerOutput group) { return MixerGroup(std::move(group)); }
    AudioHandler& OnComplete(Utility::Action action);
    AudioHandler& OnStop(Utility::Action action);
    // Obsolete: the caller's source is passed to Start or Play instead. Does nothing.
    AudioHandler& Source(engine::AudioSource* custom_source);

    AudioHandler& DisableWarning();
    AudioHandler& DisableManagedStopCall();

    // ---- starting ----
    // On a free pooled stream of the group.
    PlayingSound Start();
    PlayingSound Play() { return Start(); }
    // On the caller's source (the stream leaves the group when it stops).
    PlayingSound Start(engine::AudioSource* source);
    PlayingSound Play(engine::AudioSource* source) { return Start(source); }
    // Starts when not yet started; the handle.
    PlayingSound Playing();
    PlayingSound Wait() { return Playing(); }
    // A voiced phrase: the voice group unless started; nothing at all while that group is muted.
    // animation_action is called with true at the start and with false when the phrase completes.
    PlayingSound StartPhrase(std::function<void(bool)> animation_action);

    bool Loop() const;
    float Pitch() const;
    float Volume() const;
    // A handle exists and its stream is playing.
    bool isSoundStarted() const;
    // Estimated length of one pass in seconds (0.1 without clips); trailing pauses and
    // repetitions are not counted.
    float CalculateFullLength() const;
    // When started, the sound's time left; otherwise starts it and gives its length.
    explicit operator float();

    const AudioRequest& request() const { return *request_; }
    AudioRequest& request() { return *request_; }

private:
    friend class AudioStream;
    // False (with the refusal logged) once started.
    bool BeforeStart(std::string_view option) const;
    PlayingSound StartOn(engine::AudioSource* source);

    std::shared_ptr<AudioRequest> request_;
};

}  // namespace Kelmo::Audio
