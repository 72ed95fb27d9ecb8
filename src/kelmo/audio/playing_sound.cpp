/*
 * Forwards calls on a handle to an audio stream through one attachment shared by the handle's
 * copies. Accessors and changes fetch the stream through Access, which gives null once the handle
 * is detached, so the methods bring their own fallback values. The attachment owns the stream,
 * while the stream's stop list refers back to the attachment only weakly. That link ends in one of
 * two ways: the stream stops and its list runs the detach action, or Dispose removes the action
 * and lets go of the stream.
 */
#include "kelmo/audio/playing_sound.h"

#include "kelmo/audio/audio_controller_base.h"
#include "kelmo/audio/audio_internal.h"
#include "kelmo/audio/audio_sequence_stream.h"
#include "kelmo/audio/audio_stream.h"
#include "kelmo/audio/audio_stream_container.h"
#include "kelmo/debug/kelmo_debug.h"
#include "kelmo/services/next_frame_call.h"

namespace Kelmo::Audio {

struct PlayingSound::Attachment {
    std::shared_ptr<AudioStream> stream;
    // Set only when the stream was playing at construction. It tells a handle whose sound has
    // ended, where access is logged, from one that never had a running sound, which stays silent.
    bool allowWarnings = false;
    Utility::Action detach;  // on the stream's OnStop while attached
};

const PlayingSound PlayingSound::Empty{};

PlayingSound::PlayingSound(std::shared_ptr<AudioStream> stream) {
    if (!stream) return;
    attachment_ = std::make_shared<Attachment>();
    attachment_->stream = std::move(stream);
    // A stream that is not playing gets no detach action, so this handle holds it until Dispose or
    // until the last copy goes.
    if (!attachment_->stream->playing()) return;
    attachment_->allowWarnings = true;
    // Weak, so a stream never keeps its handles alive through its own stop list.
    std::weak_ptr<Attachment> weak = attachment_;
    attachment_->detach = Utility::Action([weak] {
        if (auto a = weak.lock()) a->stream.reset();
    });
    attachment_->stream->OnStop += attachment_->detach;
}

std::shared_ptr<AudioStream> PlayingSound::stream() const { return attachment_ ? attachment_->stream : nullptr; }

bool PlayingSound::allowWarnings() const { return attachment_ && attachment_->allowWarnings; }

// Returns an owning pointer, so the stream stays alive through the caller's use of it even when
// that use, such as Stop, makes the detach action clear the attachment.
std::shared_ptr<AudioStream> PlayingSound::Access() const {
    if (attachment_ && attachment_->stream) return attachment_->stream;
    if (allowWarnings())
        KelmoDebugExtensions::Log(KelmoDebug::Audio, "Can not access the stream because it is already completed!");
    return nullptr;
}

bool PlayingSound::IsPlaying() const {
    auto s = Access();
    return s && s->playing();
}

bool PlayingSound::IsSequence() const {
    auto s = Access();
    return s && s->IsSequence();
}

bool PlayingSound::IsPaused() const {
    auto s = Access();
    return s && s->paused();
}

bool PlayingSound::Mute() const {
    auto s = Access();
    return s && s->mute_self();
}

bool PlayingSound::Loop() const {
    auto s = Access();
    return s && s->src() && s->src()->loop;
}

bool PlayingSound::IgnoreListenerPause() const {
    auto s = Access();
    return s && s->src() && s->src()->ignoreListenerPause;
}

float PlayingSound::Volume() const {
    auto s = Access();
    return s ? s->volume_self() : 1.0f;
}

float PlayingSound::Pitch() const {
    auto s = Access();
    return s ? s->pitch_self() : 1.0f;
}

int PlayingSound::Loops() const {
    auto s = Access();
    if (!s) return 0;
    // A playing sequence answers with its own count, whatever the source's loop flag says: 3
    // repeats give 3, while a plain looping source gives -1.
    if (s->sequence_playing()) return s->sequence_playing()->repeats;
    return s->src() && s->src()->loop ? -1 : 0;
}

Clip PlayingSound::GetClip() const {
    auto s = Access();
    return s && s->src() ? s->src()->clip() : nullptr;
}

MixerOutput PlayingSound::MixerGroup() const {
    auto s = Access();
    return s && s->src() ? s->src()->outputAudioMixerGroup : nullptr;
}

float PlayingSound::Time() const {
    auto s = Access();
    return s && s->src() ? s->src()->time() : 0.0f;
}

float PlayingSound::TimeLeft() const {
    auto s = Access();
    return s ? s->GetTimeLeft() : 0.1f;
}

float PlayingSound::Length() const {
    auto s = Access();
    return s ? s->GetLength() : 0.1f;
}

void PlayingSound::Volume(float volume) {
    // Only negative values are replaced: -0.5 sets 1, but 0 is passed on as 0.
    if (auto s = Access()) s->SetVolume(volume < 0 ? 1.0f : volume);
}

void PlayingSound::Pitch(float pitch) {
    if (auto s = Access()) s->SetPitch(pitch);
}

void PlayingSound::Mute(bool mute) {
    if (auto s = Access()) s->SetMute(mute);
}

void PlayingSound::MixerGroup(MixerOutput group) {
    if (auto s = Access()) s->SetOutputMixerGroup(std::move(group));
}

void PlayingSound::Time(float seconds) {
    if (auto s = Access(); s && s->src()) s->src()->SetTime(seconds);
}

void PlayingSound::Pause(bool pause) {
    if (auto s = Access()) s->Pause(pause);
}

void PlayingSound::Loops(int repeats) {
    if (auto s = Access()) s->SetLoops(repeats);
}

void PlayingSound::OnComplete(Utility::Action action) {
    if (!action) return;
    auto s = Access();
    if (!s) {
        NextFrameCall::Add(std::move(action));
        return;
    }
    // The report does not refuse the subscription: the action is still added below. Loops() is
    // negative for a looping source and for a sequence with a negative repeat count.
    if (detail::IsDevelopment() && Loops() < 0)
        KelmoDebugExtensions::Error(KelmoDebug::Audio, AudioStream::wrongOnCompleteSubscribe);
    s->OnComplete.push_back(std::move(action));
}

void PlayingSound::OnStop(Utility::Action action) {
    if (!action) return;
    if (auto s = Access()) {
        s->OnStop += std::move(action);
    } else {
        NextFrameCall::Add(std::move(action));
    }
}

void PlayingSound::FadeVolume(float target, float duration, Utility::Action callback) {
    if (auto s = Access()) s->SetSmoothVolume(duration, target, std::move(callback));
}

void PlayingSound::Stop() {
    if (auto s = Access()) s->Stop();
}

void PlayingSound::Stop(float fade_duration) {
    if (auto s = Access()) s->Stop(fade_duration);
}

void PlayingSound::Dispose() {
    if (!attachment_ || !attachment_->stream) return;
    // The action must be removed while the attachment still points to the stream, since the reset
    // below drops that pointer. allowWarnings is left as it was, so using a disposed handle that
    // once played is logged.
    attachment_->stream->OnStop -= attachment_->detach;
    attachment_->stream.reset();
}

bool PlayingSound::TryGetSource(engine::AudioSource*& source) const {
    source = nullptr;
    auto s = Access();
    if (!s) return false;
    AudioStreamContainer* group = s->container();
    // A stream without a container, or one not attached to its container's parent object, is
    // refused, and source stays null from the first line.
    if (!group || !s->IsAttachedTo(group->src_parent())) return false;
    source = s->src();
    return source != nullptr;
}

engine::WaitUntil PlayingSound::operator co_await() const {
    // The captured copy shares the attachment, so the wait sees the detachment. It polls stream()
    // and not Access(), which would log on each check after the sound has ended.
    return engine::WaitUntil([handle = *this] { return !handle.stream() && AudioControllerBase::IsValidPlay(); });
}

}  // namespace Kelmo::Audio
