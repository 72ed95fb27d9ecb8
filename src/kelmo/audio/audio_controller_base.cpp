/*
 * Keeps one AudioState per running framework behind static calls, so callers hold no controller
 * object. Controller() fetches that state and runs StartUp the first time, which reads the saved
 * volume, builds the groups from the settings and subscribes to scene loading. The scene callbacks
 * flip valid_play, which IsValidPlay reports. The Play overloads turn names or clips into an
 * AudioHandler, and PlayMusic and PlayVoice also start it. Without a framework the state is null
 * and the calls fall back to neutral results, such as volume 1 or an empty group list.
 */
#include "kelmo/audio/audio_controller_base.h"

#include <algorithm>
#include <cctype>

#include "engine/audio/audio_listener.h"
#include "engine/core/engine.h"
#include "engine/device/device.h"
#include "engine/prefs/prefs.h"
#include "kelmo/ads/ads_manager.h"
#include "kelmo/audio/audio_internal.h"
#include "kelmo/debug/kelmo_debug.h"
#include "kelmo/localization/localization_manager.h"
#include "kelmo/scene_management/scene_loader_base.h"
#include "kelmo/services/framework_language.h"
#include "kelmo/services/kelmo_runtime.h"
#include "kelmo/services/kelmo_settings.h"
#include "kelmo/services/next_frame_call.h"
#include "kelmo/ui/canvas_constructor.h"
#include "kelmo/utility/catched_exception.h"
#include "kelmo/utility/utils.h"
#include "math/number_text.h"
#include "math/random.h"

namespace Kelmo::Audio {

// ---- shared helpers ----

namespace detail {

engine::Engine* AudioEngine() { return engine::Engine::Current(); }

bool IsDevelopment() { return engine::Device::Current().IsDevelopmentBuild(); }

// The size check comes first because std::equal reads as many characters of b as a has. The casts
// matter because std::tolower is undefined for negative char values.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Runs the caller's vector in place, without a copy, so an action must not add to or clear that
// same vector.
void RunActions(const std::vector<Utility::Action>& actions, const std::string& prefix) {
    for (const Utility::Action& action : actions) {
        if (!action) continue;
        try {
            action();
        } catch (...) {
            CatchedException::LogCurrent(prefix);
        }
    }
}

float FrameTime() {
    engine::Engine* e = AudioEngine();
    return e ? e->time().Delta() : 0.0f;
}

}  // namespace detail

std::string GetDefaultNameGroup(int index) {
    switch (index) {
        case FX: return "FX";
        case VOICE: return "VOICE";
        case MUSIC: return "MUSIC";
        default: return "Id " + std::to_string(index);
    }
}

// ---- the controller's state, one per running framework ----

namespace {

using SceneManagement::SceneLoaderBase;

// Built empty and filled by StartUp. A group's position in `groups` is its id, and the raw
// pointers handed out by GetGroup and GetGroups stay owned here.
struct AudioState {
    bool initialized = false;
    bool valid_play = true;
    float main_volume = 1;
    bool paused = false;
    std::vector<std::shared_ptr<AudioStreamContainer>> groups;
};

AudioState* State() { return KelmoRuntime::CurrentState<AudioState>(); }

// A transition has covered the screen: the scene's sounds end here; music plays on.
void OnScreenCovered() {
    // Uses State() rather than Controller(), so a scene callback never starts the controller.
    AudioState* s = State();
    if (!s) return;
    for (const auto& group : s->groups)
        if (!group->IsMusicLike()) group->Release();
    s->valid_play = false;
}

// Each report rewrites the flag: 0.5 still refuses sounds, 0.51 allows them. This stays subscribed
// even after ReleaseOnChangeScene(false), which removes only the screen-covered callback.
void OnLoadProgressChange(float progress) {
    if (AudioState* s = State()) s->valid_play = progress > 0.5f;
}

// Sends volume and pause together, so the listener matches the state after a change to either one.
// Without an engine only the stored values change.
void ApplyListener(const AudioState& s) {
    if (engine::Engine* e = detail::AudioEngine()) {
        engine::AudioListener::SetVolume(*e, s.main_volume);
        engine::AudioListener::SetPause(*e, s.paused);
    }
}

void StartUp(AudioState& s) {
    // Set before the rest, so a call that comes back through Controller() during the start finds a
    // started state instead of running StartUp again.
    s.initialized = true;
    s.valid_play = true;
    s.main_volume = engine::Prefs::Current().GetFloat(AudioControllerBase::main_volume_settings_pref, 1.0f);
    s.paused = false;
    ApplyListener(s);
    // Brings the ads in line with the stored volume from the start: 0.005 mutes them, 0.01 does
    // not.
    Ads::AdsManager::SetAdsSoundMuted(s.main_volume < 0.01f);
    const auto& settings = KelmoSettings::settings().audio_groups;
    // The order of the settings entries decides the ids, so reordering them changes which group
    // FX, VOICE and MUSIC reach.
    for (std::size_t i = 0; i < settings.size(); ++i) {
        auto group = std::make_shared<AudioStreamContainer>(GetDefaultNameGroup(static_cast<int>(i)), settings[i]);
        group->src_parent();
        s.groups.push_back(std::move(group));
    }
    SceneLoaderBase::AddOnScreenCovered(Utility::Action(&OnScreenCovered));
    SceneLoaderBase::AddOnLoadProgressChange(Utility::Delegate<void(float)>(&OnLoadProgressChange));
}

// The state, started on first use; nullptr without a running framework.
AudioState* Controller() {
    AudioState* s = State();
    if (s && !s->initialized) StartUp(*s);
    return s;
}

}  // namespace

bool AudioControllerBase::Init() { return Controller() != nullptr; }

// ---- requests ----

AudioHandler AudioControllerBase::Play(const std::vector<std::string>& sound) {
    // Called for its effect only: even a request that turns out empty starts the controller.
    Controller();
    if (sound.empty()) {
        KelmoDebugExtensions::Error(KelmoDebug::Audio, "ArgumentNull - Audio clip names can not be empty!");
        return AudioHandler();
    }
    // A single name goes straight to the lookup, without pause parsing or the queue error below.
    if (sound.size() == 1) {
        Clip clip = GetSound(sound.front());
        return clip ? AudioHandler(std::vector<Clip>{clip}) : AudioHandler();
    }
    std::vector<Clip> clips;
    std::vector<float> intervals;
    float pending = 0;
    // With both clips found, {"a", "||0.5", "||0.25", "b", "||1"} gives clips {a, b} and intervals
    // {0, 0.75, 1}: pauses in a row add up, and each clip takes the sum before it. A pause whose
    // number can't be parsed adds nothing.
    for (const std::string& name : sound) {
        if (name.starts_with(PAUSE)) {
            if (auto seconds = math::ParseFloat(std::string_view(name).substr(PAUSE.size()))) pending += *seconds;
            continue;
        }
        Clip clip = GetSound(name);
        if (!clip) continue;  // its pause carries over to the next clip
        intervals.push_back(pending);
        clips.push_back(std::move(clip));
        pending = 0;
    }
    if (clips.empty()) {
        KelmoDebugExtensions::Error(KelmoDebug::Audio, "No sound was found for a queue! Sound Names: " +
                                                           Utility::Utils::ConvertToString(sound));
        return AudioHandler();
    }
    // Makes the intervals one longer than the clips, which the sequence reads as a wait after the
    // last clip.
    if (pending > 0) intervals.push_back(pending);
    AudioHandler handler(std::move(clips));
    handler.Intervals(std::move(intervals));
    return handler;
}

AudioHandler AudioControllerBase::Play(std::string_view sound) { return Play(std::vector<std::string>{std::string(sound)}); }

AudioHandler AudioControllerBase::Play(const std::vector<Clip>& clip) {
    Controller();
    if (clip.empty()) {
        KelmoDebugExtensions::Error(KelmoDebug::Audio, "ArgumentNull - AudioClips can not be empty!");
        return AudioHandler();
    }
    // Only the first clip is checked; later empty entries go into the request as they are.
    if (!clip.front()) {
        KelmoDebugExtensions::Error(KelmoDebug::Audio, "You're trying to play a NULL AudioClip! Check it.");
        return AudioHandler();
    }
    return AudioHandler(clip);
}

AudioHandler AudioControllerBase::Play(Clip clip) { return Play(std::vector<Clip>{std::move(clip)}); }

AudioHandler AudioControllerBase::PlayRandom(const std::vector<std::string>& names) {
    // An empty list is passed on so that Play logs its usual error, and no pick is made from
    // nothing.
    if (names.empty()) return Play(names);
    // The pick is used as an index unchecked, so it has to stay below the size: 0 to 2 for three
    // names.
    const int pick = math::DefaultRandom().Range(0, static_cast<int>(names.size()));
    return Play(names[static_cast<std::size_t>(pick)]);
}

AudioHandler AudioControllerBase::PlayRandom(const std::vector<Clip>& clips) {
    if (clips.empty()) return Play(clips);
    const int pick = math::DefaultRandom().Range(0, static_cast<int>(clips.size()));
    return Play(clips[static_cast<std::size_t>(pick)]);
}

PlayingSound AudioControllerBase::PlayMusic(std::string_view name, float volume, bool loop) {
    // Group and AllowDuplicate are refused once a sound has started, so Start has to stay last in
    // the chain.
    return Play(name).Group(MUSIC).Volume(volume).AllowDuplicate(false).Loop(loop).Start();
}

PlayingSound AudioControllerBase::PlayMusic(Clip clip, float volume, bool loop) {
    return Play(std::move(clip)).Group(MUSIC).Volume(volume).AllowDuplicate(false).Loop(loop).Start();
}

PlayingSound AudioControllerBase::PlayVoice(std::string_view snd_name, float volume_override, bool loop) {
    return Play(snd_name).Group(VOICE).Volume(volume_override).AllowDuplicate(false).Loop(loop).Start();
}

// ---- master volume and pause ----

void AudioControllerBase::SetVolume(float volume, bool save_prefs) {
    AudioState* s = Controller();
    if (!s) return;
    s->main_volume = volume;
    ApplyListener(*s);
    // An unsaved change reaches the listener but leaves the ads' mute as it was.
    if (save_prefs) {
        engine::Prefs::Current().SetFloat(main_volume_settings_pref, volume);
        NextFrameCall::SavePrefs();
        Ads::AdsManager::SetAdsSoundMuted(volume < 0.01f);
    }
}

float AudioControllerBase::GetVolume() {
    AudioState* s = Controller();
    return s ? s->main_volume : 1.0f;
}

void AudioControllerBase::Pause(bool param) {
    AudioState* s = Controller();
    if (!s) return;
    s->paused = param;
    ApplyListener(*s);
}

bool AudioControllerBase::IsPaused() {
    AudioState* s = Controller();
    return s && s->paused;
}

// ---- groups ----

void AudioControllerBase::SetSoundsVolume(float volume, bool save_prefs) {
    for (AudioStreamContainer* group : GetGroups(false)) group->SetVolume(volume, save_prefs);
}

void AudioControllerBase::SetMusicVolume(float volume, bool save_prefs) {
    for (AudioStreamContainer* group : GetGroups(true)) group->SetVolume(volume, save_prefs);
}

void AudioControllerBase::MuteAllStreams(bool mute, bool save_prefs) {
    for (AudioStreamContainer* group : GetGroups()) group->Mute(mute, save_prefs);
}

bool AudioControllerBase::IsEnabledSounds() {
    // Compares with exactly 0, so a volume of 0.005 still counts as enabled although saving it
    // mutes the ads. Without a framework the volume reads 1, but the empty group list makes the
    // result false.
    if (GetVolume() == 0) return false;
    const auto groups = GetGroups();
    return std::any_of(groups.begin(), groups.end(), [](AudioStreamContainer* g) { return !g->IsMuted(); });
}

AudioStreamContainer* AudioControllerBase::GetGroup(int index) {
    AudioState* s = Controller();
    // With two configured groups, index 2 gives nullptr, so callers must check the result even for
    // the named ids.
    if (!s || index < 0 || static_cast<std::size_t>(index) >= s->groups.size()) return nullptr;
    return s->groups[static_cast<std::size_t>(index)].get();
}

// Returns a new list of non-owning pointers, so walking it does not touch the state's own vector.
std::vector<AudioStreamContainer*> AudioControllerBase::GetGroups() {
    std::vector<AudioStreamContainer*> out;
    if (AudioState* s = Controller())
        for (const auto& group : s->groups) out.push_back(group.get());
    return out;
}

std::vector<AudioStreamContainer*> AudioControllerBase::GetGroups(bool music_like) {
    std::vector<AudioStreamContainer*> out;
    for (AudioStreamContainer* group : GetGroups())
        if (group->IsMusicLike() == music_like) out.push_back(group);
    return out;
}

// ---- sounds ----

int AudioControllerBase::StopSound(std::string_view snd_name, float fade_duration) {
    int count = 0;
    for (AudioStreamContainer* group : GetGroups()) count += group->StopSound(snd_name, fade_duration);
    return count;
}

void AudioControllerBase::Release(bool leave_music) {
    for (AudioStreamContainer* group : GetGroups())
        if (!leave_music || !group->IsMusicLike()) group->Release();
}

void AudioControllerBase::ReleaseOnChangeScene(bool enabled) {
    // The controller must start first: StartUp adds the callback itself, so a later start would
    // undo a switch to off.
    if (!Controller()) return;
    const Utility::Action handler(&OnScreenCovered);
    // Removing before adding keeps a repeated enable from registering the callback twice.
    SceneLoaderBase::RemoveOnScreenCovered(handler);
    if (enabled) SceneLoaderBase::AddOnScreenCovered(handler);
}

bool AudioControllerBase::IsSoundPlaying(std::string_view snd_name, bool searchInWholeSequence) {
    for (AudioStreamContainer* group : GetGroups())
        if (group->IsSoundPlaying(snd_name, searchInWholeSequence)) return true;
    return false;
}

bool AudioControllerBase::IsValidPlay() {
    AudioState* s = Controller();
    if (!s) return true;
    // The query can also reset the flag: if the screen was covered but no level is loading any
    // more, sounds are allowed again without waiting for a progress report above one half.
    if (!s->valid_play && !SceneLoaderBase::IsLoadingLevel()) s->valid_play = true;
    return s->valid_play;
}

engine::ui::Toggle* AudioControllerBase::AddMuteMusicToHiddenMenu(engine::ui::RectTransform& parent) {
    // Without a music group the switch shows off and does nothing. Its callback looks the group up
    // on each change instead of keeping this pointer, which could outlive the group.
    AudioStreamContainer* music = GetGroup(MUSIC);
    return UI::CanvasConstructor::AddToggle(parent, std::string(kEnableMusicLabel), music && !music->IsMuted(),
                                            [](bool on) {
                                                if (AudioStreamContainer* group = GetGroup(MUSIC)) group->Mute(!on, false);
                                            });
}

Clip AudioControllerBase::GetSound(std::string_view snd_name) { return Localization::LocalizationManager::GetSound(snd_name); }

}  // namespace Kelmo::Audio
