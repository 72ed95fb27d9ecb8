/*
 * Turns the game's calls by group index into calls on the groups of AudioControllerBase or into
 * chains on an AudioHandler. It keeps no state of its own: a group is looked up afresh on each
 * call, and that lookup starts the controller when it isn't running yet. An index without a group
 * gives a null pointer, so setters then do nothing and queries answer false or 0. Play requests
 * build a handler with Play, set its options and call Start last; the forms with a custom source
 * read the time left straight after that.
 */
#include "kelmo/audio/audio_controller.h"

#include "kelmo/audio/audio_stream_container.h"
#include "kelmo/services/kelmo_runtime.h"

namespace Kelmo::Audio {

void AudioController::SetStreamsVolume(int group, float volume) {
    if (AudioStreamContainer* g = GetGroup(group)) g->Volume(volume);
}

// Reaches every music-like group, or every group that is not, rather than one index. The false
// keeps the volume out of the saved settings.
void AudioController::SetStreamsVolume(float volume, bool is_music) {
    if (is_music) {
        AudioControllerBase::SetMusicVolume(volume, false);
    } else {
        AudioControllerBase::SetSoundsVolume(volume, false);
    }
}

void AudioController::MuteStreams(int group, bool param, bool save_settings) {
    if (AudioStreamContainer* g = GetGroup(group)) g->Mute(param, save_settings);
}

// The flag says enabled while the group stores muted, hence the negation. This touches the MUSIC
// group alone, whereas SetStreamsVolume with is_music set changes all music-like groups.
void AudioController::EnableMusic(bool param) { MuteStreams(MUSIC, !param, true); }

void AudioController::StopSound(std::string_view snd_name, int group) {
    // The 0 is the fade duration, so the sound is stopped without a fade.
    if (AudioStreamContainer* g = GetGroup(group)) g->StopSound(snd_name, 0);
}

void AudioController::Release(int group) {
    if (AudioStreamContainer* g = GetGroup(group)) g->StopSounds(0);
}

// A result of 0 can mean a silent group or an index that has no group; call GetGroup where the
// difference matters.
float AudioController::GetGroupVolume(int group) {
    AudioStreamContainer* g = GetGroup(group);
    return g ? g->Volume() : 0.0f;
}

bool AudioController::IsSoundPlaying(std::string_view snd_name, int group) {
    AudioStreamContainer* g = GetGroup(group);
    // With false, the search does not extend to the whole sequence of a queued sound.
    return g && g->IsSoundPlaying(snd_name, false);
}

// A null clip is reported by Play, which then returns an empty handler. That handler still passes
// through the rest of the chain, so every option and Start must accept an empty one.
PlayingSound AudioController::PlaySound(Clip clip, int group, float volume_override, bool loop) {
    return AudioControllerBase::Play(std::move(clip)).Group(group).Volume(volume_override).Loop(loop).Start();
}

PlayingSound AudioController::PlaySound(std::string_view snd_name, int group, float volume_override, bool loop) {
    return AudioControllerBase::Play(snd_name).Group(group).Volume(volume_override).Loop(loop).Start();
}

PlayingSound AudioController::PlaySound(const std::vector<Clip>& clips, int group, std::vector<float> intervals,
                                        float volume_override, bool loop) {
    return AudioControllerBase::Play(clips)
        .Group(group)
        .Volume(volume_override)
        .Loop(loop)
        .Intervals(std::move(intervals))
        .Start();
}

namespace {

// One pause of `interval` before every name, on top of the pauses the names give.
AudioHandler NamesWithInterval(const std::vector<std::string>& snd_names, float interval) {
    AudioHandler handler = AudioControllerBase::Play(snd_names);
    // Play may already have set intervals from pause names, so these are added to them. Three
    // plain names with interval 0.5 add {0.5, 0.5, 0.5}; an interval of 0 or less leaves the
    // handler as it was.
    if (interval > 0) handler.AddIntervals(std::vector<float>(snd_names.size(), interval));
    return handler;
}

}  // namespace

PlayingSound AudioController::PlaySound(const std::vector<std::string>& snd_names, int group, float interval,
                                        float volume_override, bool loop) {
    return NamesWithInterval(snd_names, interval).Group(group).Volume(volume_override).Loop(loop).Start();
}

// The returned time is a snapshot taken right after Start, not a value that follows the sound. The
// action is moved into the handler before Start, so it is in place when the sound begins.
float AudioController::PlaySound(Clip clip, engine::AudioSource* custom_src, int group, float volume_override,
                                 bool loop, float pitch, Utility::Action on_complete) {
    return AudioControllerBase::Play(std::move(clip))
        .Group(group)
        .Volume(volume_override)
        .Loop(loop)
        .Pitch(pitch)
        .OnComplete(std::move(on_complete))
        .Start(custom_src)
        .TimeLeft();
}

float AudioController::PlaySound(std::string_view snd_name, engine::AudioSource* custom_src, int group,
                                 float volume_override, bool loop, float pitch, Utility::Action on_complete) {
    return AudioControllerBase::Play(snd_name)
        .Group(group)
        .Volume(volume_override)
        .Loop(loop)
        .Pitch(pitch)
        .OnComplete(std::move(on_complete))
        .Start(custom_src)
        .TimeLeft();
}

float AudioController::PlaySound(const std::vector<Clip>& clips, engine::AudioSource* custom_src, int group,
                                 std::vector<float> intervals, float volume_override, bool loop, float pitch,
                                 Utility::Action on_complete) {
    return AudioControllerBase::Play(clips)
        .Group(group)
        .Volume(volume_override)
        .Loop(loop)
        .Intervals(std::move(intervals))
        .Pitch(pitch)
        .OnComplete(std::move(on_complete))
        .Start(custom_src)
        .TimeLeft();
}

float AudioController::PlaySound(const std::vector<std::string>& snd_names, engine::AudioSource* custom_src,
                                 int group, float interval, float volume_override, bool loop, float pitch,
                                 Utility::Action on_complete) {
    return NamesWithInterval(snd_names, interval)
        .Group(group)
        .Volume(volume_override)
        .Loop(loop)
        .Pitch(pitch)
        .OnComplete(std::move(on_complete))
        .Start(custom_src)
        .TimeLeft();
}

bool Common::IsMusicLikeGroup(int group) {
    AudioStreamContainer* g = AudioControllerBase::GetGroup(group);
    return g && g->IsMusicLike();
}

bool Common::IsGroupSettingsMuted(int group) {
    // The flag comes from MUSIC or FX and not from the group asked about. A group that is not
    // music-like reports the FX flag even when it is muted itself, and so does an index without a
    // group.
    AudioStreamContainer* g = AudioControllerBase::GetGroup(IsMusicLikeGroup(group) ? MUSIC : FX);
    return g && g->IsMuted();
}

float Common::GetGroupVolume(int group) { return AudioController::GetGroupVolume(group); }

bool Common::IsSoloGroup(int group) {
    AudioStreamContainer* g = AudioControllerBase::GetGroup(group);
    return g && g->Solo();
}

void AudioCoreBridge::ChangeHandleTimeScaleForAudio(bool handle) {
    // Without a running framework there is nothing to switch. With one, GetGroups starts the
    // controller if needed, so the setting reaches its groups even before the first sound.
    if (!KelmoRuntime::Current()) return;
    for (AudioStreamContainer* group : AudioControllerBase::GetGroups()) group->HandleTimeScale(handle);
}

}  // namespace Kelmo::Audio
