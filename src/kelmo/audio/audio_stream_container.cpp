/*
 * Keeps one group's list of streams and pushes volume and mute changes to it. Immediate changes
 * and the steps of a fade meet in ApplyVolume, which updates the streams first and the volume
 * listeners after them. Stop and playing queries scan the list, and most of them then consult the
 * outside hooks OnStopSound and OnSoundPlayingRequest. Several loops walk a copy of a list because
 * the calls they make may bind, unbind or unsubscribe while the loop runs.
 */
#include "kelmo/audio/audio_stream_container.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/prefs/prefs.h"
#include "kelmo/audio/audio_internal.h"
#include "kelmo/audio/audio_stream.h"
#include "kelmo/debug/kelmo_debug.h"
#include "kelmo/services/next_frame_call.h"
#include "kelmo/services/routine_handler.h"
#include "kelmo/utility/catched_exception.h"
#include "math/number_text.h"

namespace Kelmo::Audio {
namespace {

// Serves both as the wait between fade steps and as the factor that sizes a step, so a fade keeps
// its duration if this changes.
constexpr float kFadeStepSeconds = 0.2f;
// Steps are added in float; a remainder this small counts as arrived.
constexpr float kFadeSlack = 1e-5f;

}  // namespace

AudioStreamContainer::AudioStreamContainer(std::string name, AudioGroupSettings settings)
    : stream_type_name_(std::move(name)), group_settings_(settings), solo_playing_(settings.isSoloGroup) {
    // The keys are built from stream_type_name_ because name has already been moved from. A stored
    // mute value other than 1 reads as not muted.
    const engine::Prefs& prefs = engine::Prefs::Current();
    volume_ = prefs.GetFloat(std::string(settings_volume_pref) + stream_type_name_, 1.0f);
    mute_ = prefs.GetInt(std::string(settings_muted_pref) + stream_type_name_, 0) == 1;
}

AudioStreamContainer::~AudioStreamContainer() = default;

// The flag is stored before the pitches are reapplied, so a stream that reads HandleTimeScale()
// meanwhile gets the new rule.
void AudioStreamContainer::HandleTimeScale(bool handle) {
    handle_time_scale_ = handle;
    for (const auto& stream : elements_)
        if (stream->playing()) stream->ApplyPitch();
}

engine::GameObject* AudioStreamContainer::src_parent() {
    if (engine::GameObject* holder = src_parent_.Get()) return holder;
    engine::Engine* e = detail::AudioEngine();
    if (!e) return nullptr;
    engine::GameObject* holder = e->CreateGameObject("[" + stream_type_name_ + "] AudioSources");
    holder->DontDestroyOnLoad();
    src_parent_ = holder;
    return holder;
}

void AudioStreamContainer::SetVolume(float volume, bool save_prefs) {
    if (save_prefs) {
        engine::Prefs::Current().SetFloat(std::string(settings_volume_pref) + stream_type_name_, volume);
        NextFrameCall::SavePrefs();
    }
    ApplyVolume(volume);
}

// Takes the group volume before the multiplier: with a multiplier of 0.5 and volume 0.8, streams
// and listeners receive 0.4 while volume_ becomes 0.8. volume_ is written last, so during these
// calls Volume() and VolumeMultiplierForStreams() still give the old value; receivers must use the
// argument.
void AudioStreamContainer::ApplyVolume(float volume) {
    const float effective = group_settings_.volume_multiplier * volume;
    for (const auto& stream : std::vector(elements_)) stream->OnGroupVolume(effective);
    for (const auto& listener : std::vector(onGroupVolumeChanged_)) {
        try {
            listener(effective);
        } catch (...) {
            CatchedException::LogCurrent("Audio group " + stream_type_name_);
        }
    }
    volume_ = volume;
}

void AudioStreamContainer::SetVolume(float volume, float duration, bool save_prefs) {
    if (duration <= 0) {
        SetVolume(volume, save_prefs);
        return;
    }
    const float target = std::clamp(volume, 0.0f, 1.0f);
    if (save_prefs) {
        engine::Prefs::Current().SetFloat(std::string(settings_volume_pref) + stream_type_name_, target);
        NextFrameCall::SavePrefs();
    }
    // The running fade must end before the next starts, or two routines would pull volume_ towards
    // different targets.
    RoutineHandler::Stop(fadeVolumeAction_);
    fadeVolumeAction_ = {};
    // Spreads the distance over the duration: from 1 to 0 in 1 s gives 1 * 0.2 / 1 = 0.2 per step.
    // A duration under 0.2 s gives a step larger than the distance, so the first step lands on the
    // target.
    const float step = std::fabs(volume_ - target) * kFadeStepSeconds / duration;
    // The routine gets a weak pointer so that it does not keep the group alive. The group must be
    // owned by a shared_ptr; otherwise the pointer is empty and the fade ends at once.
    fadeVolumeAction_ = RoutineHandler::Start(Fade(weak_from_this(), target, step), false);
}

// Takes one step, then waits. From 1 to 0 with step 0.2, the first pass sets 0.8 before any
// waiting, the fifth sets 0, and the sixth finds the target reached and clears the handle.
engine::Routine AudioStreamContainer::Fade(std::weak_ptr<AudioStreamContainer> self, float target, float step) {
    for (;;) {
        {
            // The lock lives in this inner block so that it is released before the wait; held
            // across it, the routine would keep the group alive.
            auto group = self.lock();
            if (!group) co_return;
            const float v = group->volume_;
            // Exact float comparison works because the last step assigns target itself, not a sum
            // that may miss it by rounding.
            if (v == target) {
                group->fadeVolumeAction_ = {};
                co_return;
            }
            const float next = std::fabs(target - v) <= step + kFadeSlack ? target : v + (target > v ? step : -step);
            group->ApplyVolume(next);
        }
        // Real time: a paused game (time scale 0) still fades.
        co_await engine::WaitRealtime(kFadeStepSeconds);
    }
}

// mute_ is set before the streams are touched, because SetMute(false) is passed even when the
// group is being muted: the argument is the stream's own flag, and the group's state has to come
// from IsMuted().
void AudioStreamContainer::Mute(bool mute, bool save_prefs) {
    mute_ = mute;
    if (save_prefs) {
        engine::Prefs::Current().SetInt(std::string(settings_muted_pref) + stream_type_name_, mute ? 1 : 0);
        NextFrameCall::SavePrefs();
    }
    for (const auto& stream : std::vector(elements_))
        if (!stream->mute_self()) stream->SetMute(false);
    groupMuted_.Invoke(mute);
}

// An empty name returns 0 without asking the hook. Otherwise the hook receives the count by
// reference, so with two matching streams and a hook that adds one, the caller gets 3.
int AudioStreamContainer::StopSound(std::string_view snd_name, float fade_duration) {
    if (snd_name.empty()) return 0;
    KelmoDebugExtensions::Log(KelmoDebug::Audio, "StopSound " + std::string(snd_name) + " with fade " +
                                                     math::FormatFloat(fade_duration));
    int count = 0;
    for (const auto& stream : std::vector(elements_)) {
        if (!stream->IsPlayingClip(snd_name, true)) continue;
        stream->Stop(fade_duration);
        ++count;
    }
    CallOnStopSound(std::string(snd_name), count);
    return count;
}

void AudioStreamContainer::StopSounds(float fade_duration) {
    const auto streams = elements_;
    for (const auto& stream : streams) stream->Stop(fade_duration);
    int count = static_cast<int>(streams.size());
    CallOnStopSound(std::nullopt, count);
}

// A throwing hook is logged and does not reach the caller; whatever it wrote to count before
// throwing stays.
void AudioStreamContainer::CallOnStopSound(const std::optional<std::string>& name, int& count) {
    if (!OnStopSound) return;
    try {
        OnStopSound(name, count);
    } catch (...) {
        CatchedException::LogCurrent("Audio group " + stream_type_name_);
    }
}

// Without a hook the answer is false. The counter is judged even after the hook throws, so an
// amount added before the failure still counts.
bool AudioStreamContainer::AskPlayingRequest(const std::optional<std::string>& name) {
    if (!OnSoundPlayingRequest) return false;
    int counter = 0;
    try {
        OnSoundPlayingRequest(name, counter);
    } catch (...) {
        CatchedException::LogCurrent("Audio group " + stream_type_name_);
    }
    return counter > 0;
}

// The hook is asked only when no stream of the group matches, and it is not told about
// searchInWholeSequence.
bool AudioStreamContainer::IsSoundPlaying(std::string_view snd_name, bool searchInWholeSequence) {
    if (snd_name.empty()) return false;
    for (const auto& stream : elements_)
        if (stream->IsPlayingClip(snd_name, searchInWholeSequence)) return true;
    return AskPlayingRequest(std::string(snd_name));
}

bool AudioStreamContainer::IsSoundPlayingAny() {
    for (const auto& stream : elements_)
        if (stream->playing()) return true;
    return AskPlayingRequest(std::nullopt);
}

// The outside hook is not asked, since a handle needs a stream from this list. IsSoundPlaying can
// therefore be true for a name that gives Empty here.
PlayingSound AudioStreamContainer::GetPlaying(std::string_view snd_name) {
    for (const auto& stream : elements_)
        if (stream->IsPlayingClip(snd_name, true)) return PlayingSound(stream);
    return PlayingSound::Empty;
}

std::vector<PlayingSound> AudioStreamContainer::GetAllPlaying() {
    std::vector<PlayingSound> out;
    for (const auto& stream : elements_)
        if (stream->playing()) out.emplace_back(stream);
    return out;
}

// Streams bound to callers' sources fail the IsAttachedTo test, so they are not handed out for
// pooled sounds. Returns null when a new source is needed but there is no holder object.
std::shared_ptr<AudioStream> AudioStreamContainer::GetEmpty() {
    engine::GameObject* holder = src_parent();
    for (const auto& stream : elements_)
        if (stream->IsAttachedTo(holder) && !stream->playing()) return stream;

    KelmoDebugExtensions::Log(KelmoDebug::Audio, "Creating new stream on group " + stream_type_name_);
    // The size is taken before the new stream exists and includes bound streams: with 16 in the
    // list, the next creation reports. The report does not prevent the creation.
    if (detail::IsDevelopment() && elements_.size() > static_cast<std::size_t>(kStreamsWarningCount)) {
        std::string message = "Too many [" + std::to_string(elements_.size()) + "] sound streams are created for " +
                              stream_type_name_ +
                              " group.\nIt is recommended to take measures to reduce their number.\n"
                              "List active streams now:\n";
        for (std::size_t i = 0; i < elements_.size(); ++i)
            if (elements_[i]->playing()) message += std::to_string(i) + ". " + elements_[i]->GetClipName() + "\n";
        KelmoDebugExtensions::Error(KelmoDebug::Audio, message);
    }
    if (!holder) return nullptr;
    auto* source = holder->AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    return AudioStream::Create(source, *this);
}

// Does nothing unless the group is solo. With three sounds playing, one of them with completion
// listeners, two are stopped. The hook is called even when the count is 0, so an outside player
// also learns that a new sound is coming.
void AudioStreamContainer::OnPrepareNewSound() {
    if (!solo_playing_) return;
    int stopped = 0;
    for (const auto& stream : std::vector(elements_)) {
        if (!stream->playing()) continue;
        // OnComplete runs when a sound ends by itself, so a forced stop could leave its listeners
        // waiting; such a sound plays on beside the new one.
        if (!stream->OnComplete.empty()) {
            KelmoDebugExtensions::Error(KelmoDebug::Audio, "[" + stream_type_name_ + "] Sound " +
                                                               stream->GetClipName() +
                                                               " cannot be stopped due to SOLO playback, as it has "
                                                               "listeners for OnComplete.");
            continue;
        }
        stream->Stop();
        ++stopped;
    }
    CallOnStopSound(std::nullopt, stopped);
}

// Null and already listed streams are ignored. New ones go to the end, and this order decides
// which stream GetPlaying and GetEmpty find first.
void AudioStreamContainer::BindStream(std::shared_ptr<AudioStream> stream) {
    if (!stream) return;
    if (std::find(elements_.begin(), elements_.end(), stream) == elements_.end()) elements_.push_back(std::move(stream));
}

// Compares addresses only. Erasing may release the last owner, so a caller without its own
// shared_ptr must not use the pointer afterwards.
void AudioStreamContainer::UnbindStream(const AudioStream* stream) {
    std::erase_if(elements_, [stream](const std::shared_ptr<AudioStream>& s) { return s.get() == stream; });
}

// A listener is held once however often it is added, so one removal is enough. It is not called
// with the current volume on being added.
void AudioStreamContainer::AddOnGroupVolumeChanged(Utility::Delegate<void(float)> listener) {
    if (!listener) return;
    if (std::find(onGroupVolumeChanged_.begin(), onGroupVolumeChanged_.end(), listener) == onGroupVolumeChanged_.end())
        onGroupVolumeChanged_.push_back(std::move(listener));
}

void AudioStreamContainer::RemoveOnGroupVolumeChanged(const Utility::Delegate<void(float)>& listener) {
    auto it = std::find(onGroupVolumeChanged_.begin(), onGroupVolumeChanged_.end(), listener);
    if (it != onGroupVolumeChanged_.end()) onGroupVolumeChanged_.erase(it);
}

}  // namespace Kelmo::Audio
