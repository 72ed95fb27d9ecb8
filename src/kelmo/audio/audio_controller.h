// The game-side face of the audio controller: AudioController (every call takes a group index,
// normally a StreamGroup), the compatibility calls of Common, the group helpers of
// AudioHandlerExtensions and AudioCoreBridge, through which the developer menu makes sounds
// follow the time scale.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kelmo/audio/audio_controller_base.h"
#include "kelmo/audio/audio_handler.h"
#include "kelmo/audio/playing_sound.h"
#include "kelmo/audio/stream_group.h"

namespace engine {
class AudioSource;
}

namespace Kelmo::Audio {

class AudioController {
public:
    static AudioStreamContainer* GetGroup(int group) { return AudioControllerBase::GetGroup(group); }
    // The group's volume, not saved.
    static void SetStreamsVolume(int group, float volume);
    static void SetStreamsVolume(float volume, bool is_music);
    static void MuteStreams(int group, bool param, bool save_settings);
    // Unmutes (true) or mutes the music group, saved.
    static void EnableMusic(bool param);
    static void StopSound(std::string_view snd_name, int group);
    static void Release(int group);
    static float GetGroupVolume(int group);
    static float GetStreamVolume(int group) { return GetGroupVolume(group); }
    static bool IsSoundPlaying(std::string_view snd_name, int group);

    // Play -> Group -> Volume -> Loop -> Start; the playing sound.
    static PlayingSound PlaySound(Clip clip, int group, float volume_override = 1, bool loop = false);
    static PlayingSound PlaySound(std::string_view snd_name, int group, float volume_override = 1, bool loop = false);
    // The same with the intervals between the clips.
    static PlayingSound PlaySound(const std::vector<Clip>& clips, int group, std::vector<float> intervals,
                                  float volume_override = 1, bool loop = false);
    // The same with one pause of `interval` seconds before every name when interval > 0.
    static PlayingSound PlaySound(const std::vector<std::string>& snd_names, int group, float interval,
                                  float volume_override = 1, bool loop = false);

    // The four forms again on the caller's source, with pitch and a completion action; these
    // give the time left of the started sound in seconds.
    static float PlaySound(Clip clip, engine::AudioSource* custom_src, int group, float volume_override, bool loop,
                           float pitch, Utility::Action on_complete = {});
    static float PlaySound(std::string_view snd_name, engine::AudioSource* custom_src, int group,
                           float volume_override, bool loop, float pitch, Utility::Action on_complete = {});
    static float PlaySound(const std::vector<Clip>& clips, engine::AudioSource* custom_src, int group,
                           std::vector<float> intervals, float volume_override, bool loop, float pitch,
                           Utility::Action on_complete = {});
    static float PlaySound(const std::vector<std::string>& snd_names, engine::AudioSource* custom_src, int group,
                           float interval, float volume_override, bool loop, float pitch,
                           Utility::Action on_complete = {});
};

// Compatibility calls kept for older game code.
class Common {
public:
    static bool IsMusicLikeGroup(int group);
    // The mute flag of the music group when `group` is music-like, else of the FX group.
    static bool IsGroupSettingsMuted(int group);
    static float GetGroupVolume(int group);
    static bool IsSoloGroup(int group);
};

class AudioHandlerExtensions {
public:
    static AudioHandler& Group(AudioHandler& handler, int group) { return handler.Group(group); }
    static AudioHandler& SetGroup(AudioHandler& handler, int group) { return handler.Group(group); }
    static AudioStreamContainer* Container(int type) { return AudioControllerBase::GetGroup(type); }
};

class AudioCoreBridge {
public:
    // Every group follows (or stops following) the game time scale; nothing without a controller.
    static void ChangeHandleTimeScaleForAudio(bool handle);
};

}  // namespace Kelmo::Audio
