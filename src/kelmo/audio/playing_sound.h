// PlayingSound: the handle of a started sound. Through it a running sound is changed, faded,
// paused, stopped or awaited. A handle detaches itself for good when its stream stops (at the end
// of the sound or by a stop), so a handle kept too long can never touch a later sound that reuses
// the same pooled stream: without a stream, setters do nothing and getters give their defaults.
//
// Copies of a handle share one attachment: when one detaches, all do.
#pragma once

#include <memory>

#include "engine/core/routine.h"
#include "kelmo/audio/stream_group.h"
#include "kelmo/utility/delegate.h"

namespace engine {
class AudioSource;
}

namespace Kelmo::Audio {

class AudioStream;

class PlayingSound {
public:
    // A handle without a stream (what a request that played nothing returns).
    static const PlayingSound Empty;

    PlayingSound() = default;
    // A handle on `stream`. When the stream is playing, the handle detaches itself when it stops
    // and reports access after that (allowWarnings).
    explicit PlayingSound(std::shared_ptr<AudioStream> stream);

    // ---- state (the default without a stream in brackets) ----
    bool IsPlaying() const;             // (false)
    bool IsSequence() const;            // (false)
    bool IsPaused() const;              // (false)
    bool Mute() const;                  // the stream's own mute (false)
    bool Loop() const;                  // the source loops (false)
    bool IgnoreListenerPause() const;   // (false)
    float Volume() const;               // the stream's own volume (1)
    float Pitch() const;                // the stream's own pitch (1)
    // A sequence's remaining repetition count, else -1 for a looping source or 0 (0).
    int Loops() const;
    Clip GetClip() const;                // the clip now on the source (null)
    MixerOutput MixerGroup() const;      // (null)
    float Time() const;                  // playback position in seconds (0)
    float TimeLeft() const;              // see AudioStream::GetTimeLeft (0.1)
    float Length() const;                // see AudioStream::GetLength (0.1)

    // ---- changes (nothing without a stream) ----
    void Volume(float volume);           // negative means 1
    void Pitch(float pitch);
    void Mute(bool mute);
    void MixerGroup(MixerOutput group);
    void Time(float seconds);
    void Pause(bool pause);
    void Loops(int repeats);
    void Loop(bool loop) { Loops(loop ? -1 : 0); }
    // Runs when the sound ends by itself. Without a stream it runs at the next frame. In
    // development builds, subscribing to an endlessly looping sound is reported as an error.
    void OnComplete(Utility::Action action);
    // Runs whenever the sound stops. Without a stream it runs at the next frame.
    void OnStop(Utility::Action action);
    void FadeVolume(float target, float duration, Utility::Action callback = {});
    void Stop();
    void Stop(float fade_duration);

    PlayingSound& Wait() { return *this; }
    // Detaches this handle (and its copies) from the stream.
    void Dispose();
    // True with the source when the stream is one of its group's pooled streams.
    bool TryGetSource(engine::AudioSource*& source) const;

    // The stream, or null once detached.
    std::shared_ptr<AudioStream> stream() const;
    bool allowWarnings() const;

    // Equal when both have no stream or both have the same one.
    bool operator==(const PlayingSound& other) const { return stream() == other.stream(); }
    explicit operator float() const { return TimeLeft(); }

    // co_await sound: waits while the handle has a stream, then for as long as sounds may not
    // start (a scene change is covering the screen).
    engine::WaitUntil operator co_await() const;

private:
    struct Attachment;
    // The stream for an access, logging when the handle is already detached.
    std::shared_ptr<AudioStream> Access() const;

    std::shared_ptr<Attachment> attachment_;
};

}  // namespace Kelmo::Audio
