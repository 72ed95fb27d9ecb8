/*
 * Drives one audio source for one sound at a time, from Play until it is stopped or completes.
 * Play copies the request's listeners and settings, then either plays a single clip directly or
 * starts an AudioSequenceStream. The end is noticed by the stop monitor or by the sequence, and
 * both call CompleteStream, which goes through Stop before the completion listeners run. The
 * sound's own volume and mute are kept apart from the group's, so either can change without losing
 * the other. Routines hold only weak references to the stream.
 */
#include "kelmo/audio/audio_stream.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "kelmo/audio/audio_handler.h"
#include "kelmo/audio/audio_internal.h"
#include "kelmo/audio/audio_sequence_stream.h"
#include "kelmo/audio/audio_stream_container.h"
#include "kelmo/debug/kelmo_debug.h"
#include "kelmo/services/kelmo_settings.h"
#include "kelmo/services/routine_handler.h"
#include "kelmo/utility/utils.h"

namespace Kelmo::Audio {

AudioStream::AudioStream(engine::AudioSource* source, std::weak_ptr<AudioStreamContainer> container)
    : src_(source), container_(std::move(container)) {}

// Binds the stream to the group at once. The link back to the group is weak, which works only for
// a container that is itself held by a shared_ptr.
std::shared_ptr<AudioStream> AudioStream::Create(engine::AudioSource* source, AudioStreamContainer& container) {
    std::shared_ptr<AudioStream> stream(new AudioStream(source, container.weak_from_this()));
    if (source) source->playOnAwake = false;
    container.BindStream(stream);
    return stream;
}

// Pooled sources sit on the group's holder object, so a source found elsewhere, or a stream whose
// group is gone, counts as the caller's.
bool AudioStream::OnCallerSource() const {
    AudioStreamContainer* group = container();
    return !group || !IsAttachedTo(group->holder());
}

// Resets whatever the previous sound left on this stream before anything plays; a null source is
// logged and gives an empty handle.
PlayingSound AudioStream::Play(AudioHandler& handler, bool firstOnly) {
    engine::AudioSource* source = src();
    if (!source) {
        KelmoDebugExtensions::Error(KelmoDebug::Audio, "Play is called on null AudioSource");
        return PlayingSound::Empty;
    }
    AudioRequest& request = handler.request();
    OnComplete = request.complete_action;
    // An endless sound does not complete by itself, so completion listeners on it are reported in
    // development builds.
    if (detail::IsDevelopment() && request.repeats < 0 && !OnComplete.empty())
        KelmoDebugExtensions::Error(KelmoDebug::Audio, wrongOnCompleteSubscribe);
    OnStop.Clear();
    for (const Utility::Action& action : request.stop_action) OnStop += action;

    // Whatever a caller's source was playing gives way to this sound.
    source->Stop();
    // Has to come before SetPitch, because ApplyPitch reads ignoreListenerPause to decide whether
    // the source follows the time scale.
    source->ignoreListenerPause = request.ignore_pause;
    source->outputAudioMixerGroup = request.mixer_group;
    SetPitch(request.pitch);
    AudioStreamContainer* group = container();
    source->mute = group && group->IsMuted();
    playing_ = true;
    paused_ = false;
    mute_self_ = false;
    SetVolume(request.volume);

    if (firstOnly) {
        const Clip clip = request.audio_clips.empty() ? nullptr : request.audio_clips.front();
        source->loop = request.loop;
        source->SetClip(clip);
        // A start beyond the end wraps round: 5 s into a 2 s clip begins at 1 s. The length check
        // keeps fmod from dividing by zero.
        if (clip && request.start_time > 0 && clip->length() > 0)
            source->SetTime(std::fmod(request.start_time, clip->length()));
        source->Play();
        // Without the monitor nobody notices the clip's end, so neither completion nor stop
        // listeners would run for it by themselves.
        if (!request.loop && request.managed_call_stop) StartSoundStopMonitor();
        LogClip("Play");
    } else {
        // The sequence repeats by its own count; a looping source would never reach the end of its
        // first clip.
        source->loop = false;
        sequence_playing_ =
            std::make_shared<AudioSequenceStream>(weak_from_this(), request, handler.CalculateFullLength());
        auto sequence = sequence_playing_;
        sequence->Start(sequence);
        if (KelmoDebugExtensions::IsEnabled(KelmoDebug::Audio)) {
            std::vector<std::string> names;
            for (const Clip& c : request.audio_clips) names.push_back(c ? c->name() : std::string("null"));
            KelmoDebugExtensions::Log(KelmoDebug::Audio, "Playing sequence " + Utility::Utils::ConvertToString(names));
        }
    }
    return PlayingSound(shared_from_this());
}

// The source gets the product of both volumes: 0.8 in a group at 0.5 plays at 0.4, while
// volume_self_ stays 0.8 for later group changes.
void AudioStream::SetVolume(float volume) {
    volume_self_ = volume;
    if (engine::AudioSource* source = src()) {
        AudioStreamContainer* group = container();
        source->volume = (group ? group->VolumeMultiplierForStreams() : 1.0f) * volume;
    }
}

// Unmuting the sound does not make it audible while its group is muted.
void AudioStream::SetMute(bool mute) {
    mute_self_ = mute;
    if (engine::AudioSource* source = src()) {
        AudioStreamContainer* group = container();
        source->mute = mute || (group && group->IsMuted());
    }
}

void AudioStream::SetPitch(float pitch) {
    pitch_self_ = pitch;
    ApplyPitch();
}

void AudioStream::ApplyPitch() {
    engine::AudioSource* source = src();
    if (!source) return;
    AudioStreamContainer* group = container();
    // The engine's source multiplies its pitch by the time scale itself, every frame.
    source->pitch = pitch_self_;
    source->followTimeScale = group && group->HandleTimeScale() && !source->ignoreListenerPause;
}

// On a sequence the count replaces the passes still to go, the current one included. On a single
// clip 0 or 1 lets it play out under the monitor, and a negative value loops it and drops the
// monitor.
void AudioStream::SetLoops(int repeats) {
    engine::AudioSource* source = src();
    if (sequence_playing_) {
        if (source) source->loop = false;
        sequence_playing_->repeats = repeats;
        return;
    }
    if (repeats >= 0) {
        if (source) source->loop = false;
        if (repeats > 1) {
            LogClip(
                "Set repetitions not supported for started single play. Try set number of repetitions before Start "
                "playback.",
                true);
            return;
        }
        StartSoundStopMonitor();
    } else {
        if (source) source->loop = true;
        KillSoundStopMonitor();
    }
}

void AudioStream::SetOutputMixerGroup(MixerOutput group) {
    if (engine::AudioSource* source = src()) source->outputAudioMixerGroup = std::move(group);
}

// For a sequence this is the estimate of a whole pass, not what remains of it.
float AudioStream::GetTimeLeft() const {
    if (!playing_) return 0.1f;
    if (sequence_playing_) return sequence_playing_->length;
    engine::AudioSource* source = src();
    if (!source || !source->clip()) return 0;
    if (pitch_self_ == 0) return source->clip()->length() - source->time();
    return source->clip()->length() / pitch_self_ - source->time();
}

float AudioStream::GetLength() const {
    if (sequence_playing_) return sequence_playing_->length;
    engine::AudioSource* source = src();
    if (!source || !source->clip()) return 0;
    const float pitch = std::fabs(pitch_self_);
    return pitch > 0 ? source->clip()->length() / pitch : source->clip()->length();
}

// Without the whole-sequence search a sequence is matched by the clip on its source, which during
// a pause between clips is still the one played last.
bool AudioStream::IsPlayingClip(std::string_view clip_name, bool searchInWholeSequence) const {
    if (!playing_) return false;
    if (sequence_playing_ && searchInWholeSequence) return sequence_playing_->HasClip(clip_name);
    engine::AudioSource* source = src();
    return source && source->clip() && detail::EqualsIgnoreCase(source->clip()->name(), clip_name);
}

bool AudioStream::IsAttachedTo(const engine::GameObject* holder) const {
    engine::AudioSource* source = src();
    return source && holder && &source->gameObject() == holder;
}

// Does nothing while a monitor is running, so repeated SetLoops calls cannot complete the sound
// twice.
void AudioStream::StartSoundStopMonitor() {
    if (sound_stop_monitor_.IsRunning()) return;
    sound_stop_monitor_ = RoutineHandler::Start(StopMonitor(weak_from_this()), false);
}

void AudioStream::KillSoundStopMonitor() {
    RoutineHandler::Stop(sound_stop_monitor_);
    sound_stop_monitor_ = {};
}

engine::Routine AudioStream::StopMonitor(std::weak_ptr<AudioStream> self) {
    const WaitForEndAudio end(self);
    co_await end;
    auto stream = self.lock();
    if (!stream) co_return;
    // This routine is ending; the stop inside the completion must not cancel it.
    stream->sound_stop_monitor_ = {};
    stream->CompleteStream();
}

// A new fade replaces the running one, whose callback is then never called. The speed is fixed up
// front: from 0.8 to 0.2 in 2 s is 0.3 per second. With a duration of 0 or less the volume jumps
// and the callback runs before this returns.
void AudioStream::SetSmoothVolume(float duration, float target, Utility::Action callback) {
    RoutineHandler::Stop(smooth_volume_change_action_);
    smooth_volume_change_action_ = {};
    if (duration > 0) {
        const float clamped = std::clamp(target, 0.0f, 1.0f);
        const float rate = std::fabs(volume_self_ - clamped) / duration;
        smooth_volume_change_action_ =
            RoutineHandler::Start(SmoothVolume(weak_from_this(), clamped, rate, std::move(callback)), false);
        return;
    }
    SetVolume(target);
    if (callback) detail::RunActions({callback}, "Audio smooth volume");
}

engine::Routine AudioStream::SmoothVolume(std::weak_ptr<AudioStream> self, float target, float rate,
                                          Utility::Action callback) {
    for (;;) {
        {
            auto stream = self.lock();
            if (!stream) co_return;
            // The exact comparison is sound because the last step assigns `target` itself rather
            // than adding to the volume.
            if (stream->volume_self_ == target) {
                // Cleared before the callback, because a fade-out's callback is Stop, which would
                // otherwise cancel the routine it is being called from.
                stream->smooth_volume_change_action_ = {};
                stream.reset();
                if (callback) detail::RunActions({callback}, "Audio smooth volume");
                co_return;
            }
            engine::Engine* e = detail::AudioEngine();
            engine::AudioSource* source = stream->src();
            float dt = 0;
            // A sound that ignores the pause fades in unscaled time, so that it can still fade
            // while game time stands still.
            if (e) dt = source && source->ignoreListenerPause ? e->time().UnscaledDelta() : e->time().Delta();
            const float step = rate * dt;
            const float v = stream->volume_self_;
            // At 0.3 per second and a 0.1 s frame the step is 0.03: 0.80 becomes 0.77, and
            // anything within 0.03 of the target lands on it without overshooting.
            const float next = std::fabs(target - v) <= step ? target : v + (target > v ? step : -step);
            stream->SetVolume(next);
        }
        co_await engine::NextFrame{};
    }
}

void AudioStream::Stop(float fade_duration) {
    if (!playing_) return;
    engine::AudioSource* source = src();
    if (!source) {
        Stop();
        return;
    }
    // A sound with 0.4 s left fades over 0.4 s even if 2 s were asked for, so the fade is not cut
    // off by the end of the clip. A looping source has no such end.
    if (!source->loop) fade_duration = std::min(fade_duration, GetTimeLeft());
    std::weak_ptr<AudioStream> weak = weak_from_this();
    SetSmoothVolume(fade_duration, 0, Utility::Action([weak] {
                        if (auto stream = weak.lock()) stream->Stop();
                    }));
}

// Stops at once and without completing: completion listeners are dropped, stop listeners run. A
// second call does nothing, because playing_ is already false.
void AudioStream::Stop() {
    if (!playing_) return;
    auto keep = shared_from_this();  // unbinding may drop the group's reference
    RoutineHandler::Stop(smooth_volume_change_action_);
    smooth_volume_change_action_ = {};
    if (sequence_playing_) {
        sequence_playing_->Stop();
        sequence_playing_.reset();
    }
    // Only a stream on a caller's source leaves the group; pooled ones stay bound for reuse. It is
    // decided while the source is still at hand.
    if (AudioStreamContainer* group = container(); group && OnCallerSource()) group->UnbindStream(this);
    KillSoundStopMonitor();
    playing_ = false;
    paused_ = false;
    if (engine::AudioSource* source = src()) {
        LogClip("Stopped");
        source->Stop();
        source->SetClip(nullptr);
    } else {
        KelmoDebugExtensions::Log(KelmoDebug::Audio, "Stop is called on null AudioSource");
    }
    OnComplete.clear();
    // Comes last, so that a listener finds the stream idle and a Stop called from it returns at
    // once.
    OnStop.InvokeAndClear();
}

void AudioStream::Pause(bool pause) {
    engine::AudioSource* source = src();
    if (!source) {
        KelmoDebugExtensions::Error(KelmoDebug::Audio, "Pause is called on null AudioSource");
        return;
    }
    if (!playing_) {
        KelmoDebugExtensions::Error(KelmoDebug::Audio, "Pause is called on non-playing AudioStream");
        return;
    }
    // Repeating the current state is ignored, so the source gets one Pause for one UnPause.
    if (pause == paused_) return;
    if (pause) {
        source->Pause();
    } else {
        source->UnPause();
    }
    paused_ = pause;
}

std::string AudioStream::GetClipName() const {
    engine::AudioSource* source = src();
    return source && source->clip() ? source->clip()->name() : std::string();
}

void AudioStream::CompleteStream() {
    if (!playing_) return;
    std::vector<Utility::Action> actions;
    // Taken out first because Stop clears OnComplete. As a result stop listeners run before
    // completion listeners, and a finished sound calls both.
    actions.swap(OnComplete);
    LogClip("Completed");
    auto keep = shared_from_this();
    Stop();
    detail::RunActions(actions, "Audio On Complete");
}

// Called with the group's multiplier; it scales the stored own volume, so repeated group changes
// do not accumulate.
void AudioStream::OnGroupVolume(float volume) {
    if (engine::AudioSource* source = src()) source->volume = volume_self_ * volume;
}

void AudioStream::LogClip(std::string_view msg, bool error) const {
    // Ordinary messages need the debug setting; errors are logged regardless.
    if (!error && !KelmoSettings::settings().audio_controller_debug) return;
    engine::AudioSource* source = src();
    std::string text = "Audio: " + (source ? source->gameObject().name() : std::string("source is missing")) + " [" +
                       GetClipName() + "] " + std::string(msg);
    if (error) {
        engine::Log::Error(std::move(text));
    } else {
        engine::Log::Info(std::move(text));
    }
}

// A paused source is not at its end, and neither is one whose position is not back at sample 0. A
// vanished stream or source ends the wait, so a waiting routine is not left hanging.
bool WaitForEndAudio::KeepWaiting() const {
    auto s = stream_.lock();
    engine::AudioSource* source = s ? s->src() : nullptr;
    if (!source) return false;
    return source->isPlaying() || source->isPaused() || source->timeSamples() != 0;
}

engine::WaitUntil WaitForEndAudio::operator co_await() const {
    // The condition captures a copy of this object, so it stays valid after the original is gone,
    // and the copy's weak reference does not keep the stream alive.
    return engine::WaitUntil([wait = *this] { return !wait.KeepWaiting(); });
}

}  // namespace Kelmo::Audio
