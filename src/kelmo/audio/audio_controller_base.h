// AudioControllerBase: the framework's audio controller. It owns the sound groups (made from the
// settings' audio_groups: FX, VOICE, MUSIC), the master volume (stored as "KelmoMainVolume") and
// the master pause, finds clips by name and builds sound requests (AudioHandler).
//
// The controller starts at the first use of any of its calls, on the framework of the engine in
// use (one controller per engine). From then on, when a scene transition has covered the screen,
// every sound of the groups that are not music-like stops and new sounds are refused until the
// next scene is half loaded; music plays on across the change.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kelmo/audio/audio_handler.h"
#include "kelmo/audio/audio_stream_container.h"
#include "kelmo/audio/playing_sound.h"
#include "kelmo/audio/stream_group.h"

namespace engine::ui {
class RectTransform;
class Toggle;
}  // namespace engine::ui

namespace Kelmo::Audio {

class AudioControllerBase {
public:
    static constexpr std::string_view main_volume_settings_pref = "KelmoMainVolume";
    // Marks a pause entry in a list of clip names: "||0.5" waits half a second.
    static constexpr std::string_view PAUSE = "||";
    // Where clips are looked up by name until localisation provides its own lookup.
    static constexpr std::string_view kNonLanguageSounds = "Sounds/NonLanguage/";
    static constexpr std::string_view kMultiLanguageSounds = "Sounds/MultiLanguage/";

    // ---- requests ----
    // One name: that clip. Several: clips in order, "||<seconds>" entries adding pauses before
    // the next clip (a pause left at the end is waited after the last clip). Missing clips are
    // skipped; with none found the request plays nothing (logged).
    static AudioHandler Play(const std::vector<std::string>& sound);
    static AudioHandler Play(std::string_view sound);
    // Clips given directly; an empty list or a missing first clip plays nothing (logged).
    static AudioHandler Play(const std::vector<Clip>& clip);
    static AudioHandler Play(Clip clip);
    static AudioHandler PlayRandom(const std::vector<std::string>& names);
    static AudioHandler PlayRandom(const std::vector<Clip>& clips);
    // On the music group, without duplicates; started.
    static PlayingSound PlayMusic(std::string_view name, float volume = 1, bool loop = true);
    static PlayingSound PlayMusic(Clip clip, float volume = 1, bool loop = true);
    // The same on the voice group.
    static PlayingSound PlayVoice(std::string_view snd_name, float volume_override = 1, bool loop = false);

    // ---- master volume and pause ----
    // With saving also stores "KelmoMainVolume" and tells the advertising glue that sounds are
    // muted when the volume is below 0.01.
    static void SetVolume(float volume, bool save_prefs);
    static float GetVolume();
    static void Mute(bool main_mute, bool save_prefs) { SetVolume(main_mute ? 0.0f : 1.0f, save_prefs); }
    static bool IsMuted() { return GetVolume() == 0; }
    // Holds every source that does not ignore the pause.
    static void Pause(bool param);
    static bool IsPaused();

    // ---- groups ----
    static void SetSoundsVolume(float volume, bool save_prefs);  // every group that is not music-like
    static void SetMusicVolume(float volume, bool save_prefs);   // every music-like group
    static void MuteAllStreams(bool mute, bool save_prefs);
    static void EnableSounds(bool enable, bool save_prefs) { MuteAllStreams(!enable, save_prefs); }
    // The master volume is not 0 and some group is not muted.
    static bool IsEnabledSounds();
    static AudioStreamContainer* GetGroup(int index);  // nullptr outside the configured groups
    static std::vector<AudioStreamContainer*> GetGroups();
    static std::vector<AudioStreamContainer*> GetGroups(bool music_like);

    // ---- sounds ----
    static int StopSound(std::string_view snd_name) { return StopSound(snd_name, 0); }
    // On every group; the total count.
    static int StopSound(std::string_view snd_name, float fade_duration);
    // Stops every sound at once; with leave_music only those of groups that are not music-like.
    static void Release(bool leave_music = false);
    static void ReleaseLeaveMusic() { Release(true); }
    // Switches the release at scene changes off or on.
    static void ReleaseOnChangeScene(bool enabled);
    static bool IsSoundPlaying(std::string_view snd_name, bool searchInWholeSequence = false);
    // Whether a sound may start now: not while a scene change covers the screen.
    static bool IsValidPlay();

    // The clip of that name: LocalizationManager::GetSound (the current language's clips, then the
    // language-free ones; a miss is logged there).
    static Clip GetSound(std::string_view snd_name);

    // The developer menu's switch "Enable Music": on while the music group plays unmuted; it mutes
    // and unmutes that group for this run only.
    static constexpr std::string_view kEnableMusicLabel = "Enable Music";
    static engine::ui::Toggle* AddMuteMusicToHiddenMenu(engine::ui::RectTransform& parent);

    // Starts the controller now if it has not started (it also starts at any first use).
    static bool Init();
};

}  // namespace Kelmo::Audio
