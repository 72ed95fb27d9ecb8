// The audio controller and its groups: stored volumes and mutes across a restart, how they
// combine with the master volume, solo groups, real-time fades, the stream pool, scene changes
// and pitch following the time scale.
#include <gtest/gtest.h>

#include <algorithm>

#include "audio_world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/toggle.h"
#include "kelmo/ads/ads_manager.h"
#include "kelmo/audio/audio_controller.h"
#include "kelmo/audio/audio_toggle.h"
#include "kelmo/debug/kelmo_debug.h"
#include "kelmo/services/pause_manager.h"

namespace {

using audio_test::AudioWorld;
using Kelmo::Audio::AudioController;
using Kelmo::Audio::AudioControllerBase;
using Kelmo::Audio::AudioStreamContainer;
using Kelmo::Audio::AudioToggle;
using Kelmo::Audio::PlayingSound;
using Kelmo::Audio::StreamGroup;
using Kelmo::SceneManagement::SceneLoaderBase;

// Preferences are empty here, so the three groups show their configured state: full volume, not
// muted, in the order FX, VOICE, MUSIC. Each group must also have a game object named after it,
// such as "[FX] AudioSources".
TEST(AudioGroups, StartFromTheSettingsWithNothingStored) {
    AudioWorld w;
    EXPECT_EQ(AudioControllerBase::GetVolume(), 1.0f);
    const auto groups = AudioControllerBase::GetGroups();
    ASSERT_EQ(groups.size(), 3u);
    const char* names[] = {"FX", "VOICE", "MUSIC"};
    for (std::size_t i = 0; i < groups.size(); ++i) {
        EXPECT_EQ(groups[i]->stream_type_name(), names[i]);
        EXPECT_EQ(groups[i]->Volume(), 1.0f);
        EXPECT_FALSE(groups[i]->IsMuted());
        EXPECT_NE(w.k.engine().Find(std::string("[") + names[i] + "] AudioSources"), nullptr);
    }
    // The flag picks the music group when true and the other two when false. The comparison is by
    // pointer, so GetGroups must hand out the same containers on every call and keep their order.
    EXPECT_EQ(AudioControllerBase::GetGroups(true), (std::vector<AudioStreamContainer*>{groups[2]}));
    EXPECT_EQ(AudioControllerBase::GetGroups(false), (std::vector<AudioStreamContainer*>{groups[0], groups[1]}));
    EXPECT_TRUE(groups[2]->Solo());
    // Ids outside the settings are tolerated: looking up such a group gives null, and asking for a
    // default name falls back to "Id " followed by the number.
    EXPECT_EQ(AudioControllerBase::GetGroup(3), nullptr);
    EXPECT_EQ(Kelmo::Audio::GetDefaultNameGroup(7), "Id 7");
}

// The first world lives in its own block, so it is destroyed before the second is built with
// Prefs::Keep. Whatever the second world reports can therefore only have come from the stored
// preferences.
TEST(AudioGroups, VolumeAndMuteSurviveARestartAndCombineWithTheMasterVolume) {
    {
        AudioWorld w;
        AudioControllerBase::SetVolume(0.5f, true);
        AudioControllerBase::GetGroup(StreamGroup::FX)->SetVolume(0.25f, true);
        AudioControllerBase::GetGroup(StreamGroup::VOICE)->Mute(true, true);
        AudioControllerBase::GetGroup(StreamGroup::MUSIC)->SetVolume(0.5f, false);  // this run only
        // Saves are gathered and written on a later frame, so without this step the world would
        // close before the values were stored.
        w.Step();  // the folded preference save
    }
    AudioWorld w(audio_test::Prefs::Keep);
    EXPECT_EQ(AudioControllerBase::GetVolume(), 0.5f);
    EXPECT_EQ(AudioControllerBase::GetGroup(StreamGroup::FX)->Volume(), 0.25f);
    EXPECT_TRUE(AudioControllerBase::GetGroup(StreamGroup::VOICE)->IsMuted());
    // The 0.5 given to MUSIC was not saved, so the group is back at its default of 1.0.
    EXPECT_EQ(AudioControllerBase::GetGroup(StreamGroup::MUSIC)->Volume(), 1.0f);
    EXPECT_TRUE(AudioControllerBase::IsEnabledSounds());

    // master 0.5 x FX volume 0.25 x FX multiplier 0.8 x the sound's own 0.5
    AudioController::PlaySound("a", StreamGroup::FX, 0.5f);
    AudioController::PlaySound("b", StreamGroup::VOICE);
    AudioController::PlaySound("music", StreamGroup::MUSIC);
    w.Step();
    // Worked through, this is 0.5 x 0.25 x 0.8 x 0.5 = 0.05.
    EXPECT_NEAR(w.HeardGain("a"), 0.5f * 0.25f * 0.8f * 0.5f, 1e-6f);
    // HeardGain gives -1 for a sound that is not playing, so an exact 0 shows that "b" did start
    // and is only silenced. That is why unmuting can bring it back further down.
    EXPECT_EQ(w.HeardGain("b"), 0.0f) << "the voice group is muted";
    // MUSIC has its own multiplier of 0.3 and its volume is back at 1.0, so the tune is heard at
    // 0.5 x 1.0 x 0.3 = 0.15.
    EXPECT_NEAR(w.HeardGain("music"), 0.5f * 1.0f * 0.3f, 1e-6f);

    // Changing the group or the master volume reaches sounds already playing.
    AudioControllerBase::GetGroup(StreamGroup::FX)->SetVolume(1.0f, false);
    AudioControllerBase::SetVolume(1.0f, false);
    AudioControllerBase::GetGroup(StreamGroup::VOICE)->Mute(false, false);
    w.Step();
    // With master and group both at 1.0, only the FX multiplier and the sound's own volume remain:
    // 0.8 x 0.5 = 0.4. VOICE has a multiplier of 1, so "b" comes through at full gain.
    EXPECT_NEAR(w.HeardGain("a"), 0.8f * 0.5f, 1e-6f);
    EXPECT_NEAR(w.HeardGain("b"), 1.0f, 1e-6f);
}

TEST(AudioGroups, MasterVolumeIsStoredAndToldToTheAdsOnlyWhenSaved) {
    struct Case {
        float volume;
        bool save;
        bool stored;
        bool ads_muted;
    };
    // A volume of 0.005 is not zero, yet once saved it counts as silence for the ads, while 0.5
    // does not. The third case repeats 0.005 without saving: the controller takes the value, but
    // neither the preferences nor the ads hear of it.
    const Case cases[] = {{0.005f, true, true, true}, {0.5f, true, true, false}, {0.005f, false, false, false}};
    for (const Case& c : cases) {
        AudioWorld w;
        // The flag is set to a known value before each case, so the unsaved case can show that
        // SetVolume left it alone.
        Kelmo::Ads::AdsManager::SetAdsSoundMuted(false);
        AudioControllerBase::SetVolume(c.volume, c.save);
        EXPECT_EQ(engine::Prefs::Current().HasKey("KelmoMainVolume"), c.stored) << c.volume;
        if (c.stored) {
            EXPECT_EQ(engine::Prefs::Current().GetFloat("KelmoMainVolume"), c.volume);
        }
        EXPECT_EQ(Kelmo::Ads::AdsManager::IsAdsSoundMuted(), c.ads_muted) << c.volume << " " << c.save;
        EXPECT_EQ(AudioControllerBase::GetVolume(), c.volume);
    }
}

// A settings switch as a screen has it: a real toggle with an AudioToggle beside it.
engine::ui::Toggle* AudioSwitch(engine::Transform& parent, AudioToggle::Toggles type, const std::string& name) {
    engine::ui::Toggle* toggle = engine::ui::CreateToggle(parent, name, false, {160, 30}, name);
    // The object is switched off while the AudioToggle is added, so ToggleType is already set when
    // the component wakes up. On an active object it would start with its default type and reflect
    // the wrong setting.
    toggle->gameObject().SetActive(false);
    toggle->gameObject().AddComponent<AudioToggle>()->ToggleType = type;
    toggle->gameObject().SetActive(true);
    return toggle;
}

TEST(AudioGroups, ClickedTogglesSaveTheMasterSwitchButNotTheGroups) {
    AudioWorld w;
    engine::ui::Canvas* canvas = engine::ui::CreateCanvas(w.k.engine(), "Canvas", {800, 600});
    engine::ui::Toggle* sounds = AudioSwitch(canvas->transform(), AudioToggle::Toggles::Sounds, "Sounds");
    engine::ui::Toggle* music = AudioSwitch(canvas->transform(), AudioToggle::Toggles::Music, "Music");
    // Both toggles are created at the same place and are 30 units high. Moving one by 100 keeps
    // them from overlapping, so a click lands on just one of them.
    music->GetComponent<engine::ui::RectTransform>()->SetAnchoredPosition({0, 100});
    // An audio toggle that is on means muted, so it is off while the music can be heard.
    EXPECT_FALSE(music->isOn()) << "music is not muted";
    PlayingSound tune = AudioController::PlaySound("music", StreamGroup::MUSIC);
    w.Step();
    ASSERT_GT(w.HeardGain("music"), 0);

    w.Click(music->gameObject());
    EXPECT_TRUE(music->isOn());
    EXPECT_TRUE(AudioControllerBase::GetGroup(StreamGroup::MUSIC)->IsMuted());
    EXPECT_FALSE(sounds->isOn()) << "the click reached only the toggle under the pointer";
    // Muting through the toggle changes the group for this run only, so no key may appear in the
    // preferences. The master switch below differs and writes its volume at once.
    EXPECT_FALSE(engine::Prefs::Current().HasKey("kelmogroupmutedMUSIC"));
    w.Step();
    // Not above zero covers both outcomes: 0 for a tune that plays on silently and -1 for one that
    // is no longer playing.
    EXPECT_LE(w.HeardGain("music"), 0) << "the tune playing is silenced";

    w.Click(sounds->gameObject());
    EXPECT_TRUE(AudioControllerBase::IsMuted());
    // The fallback of -1 tells a stored zero from a missing key.
    EXPECT_EQ(engine::Prefs::Current().GetFloat("KelmoMainVolume", -1), 0.0f);

    // Shown again, a toggle reflects the state without changing it.
    music->gameObject().SetActive(false);
    // Becoming active makes the toggle set its own state from the group. If that counted as a
    // click, the group's mute would flip here, which the two checks below would catch.
    music->gameObject().SetActive(true);
    EXPECT_TRUE(music->isOn());
    EXPECT_TRUE(AudioControllerBase::GetGroup(StreamGroup::MUSIC)->IsMuted());

    // A second click gives the music back.
    w.Click(music->gameObject());
    EXPECT_FALSE(AudioControllerBase::GetGroup(StreamGroup::MUSIC)->IsMuted());

    // Vibration has no toggle off the phone.
    engine::ui::Toggle* vibro = AudioSwitch(canvas->transform(), AudioToggle::Toggles::Vibro, "Vibro");
    // The helper activates the object as its last act, so finding it inactive means the
    // AudioToggle switched it off again by itself.
    EXPECT_FALSE(vibro->gameObject().activeSelf());
}

TEST(AudioGroups, ASoloGroupStopsItsOtherSoundsUnlessTheyWaitForCompletion) {
    AudioWorld w;
    PlayingSound first = AudioController::PlaySound("music", StreamGroup::MUSIC);
    PlayingSound fx = AudioController::PlaySound("long", StreamGroup::FX);
    w.Step();
    // LikeMusic sends the sound to the MUSIC group, where starting it stops the tune already
    // playing. The long sound in FX is the control that shows solo works within one group.
    PlayingSound second = AudioControllerBase::Play("a").LikeMusic().Start();
    w.Step();
    EXPECT_FALSE(first.IsPlaying()) << "the music group plays one sound at a time";
    EXPECT_TRUE(second.IsPlaying());
    EXPECT_TRUE(fx.IsPlaying()) << "other groups are not touched";
    // The value -1 means that no source is playing the clip, as opposed to 0 for one playing
    // silently.
    EXPECT_EQ(w.HeardGain("music"), -1.0f);

    // A sound somebody waits on is not cut short; that is reported.
    int completed = 0;
    // The completion listener is what protects this sound. The first tune had none and was cut,
    // while this one keeps playing beside the third, with one error logged to say so.
    second.OnComplete([&] { ++completed; });
    PlayingSound third = AudioControllerBase::Play("b").LikeMusic().Start();
    EXPECT_TRUE(second.IsPlaying());
    EXPECT_TRUE(third.IsPlaying());
    EXPECT_EQ(w.Count(engine::LogLevel::Error,
                      "[MUSIC] Sound a cannot be stopped due to SOLO playback, as it has listeners for OnComplete."),
              1);
    ASSERT_TRUE(w.StepUntil([&] { return completed == 1; }, 1));

    // Solo may be switched off for a run.
    AudioControllerBase::GetGroup(StreamGroup::MUSIC)->Solo(false);
    PlayingSound fourth = AudioControllerBase::Play("long").LikeMusic().Start();
    // "b" lasts 0.3 s and may have run out while the test waited for the 0.5 s "a" to complete.
    // Either state is accepted; what must not happen is a handle that still holds a stream which
    // was stopped.
    EXPECT_TRUE(third.IsPlaying() || !third.stream());
    EXPECT_TRUE(fourth.IsPlaying());
}

TEST(AudioGroups, AFadeReachesItsTargetInRealTimeWhileTheGameIsPaused) {
    AudioWorld w;
    // The pause sets the time scale to zero, so a fade counted in game time would never move.
    Kelmo::PauseManager::SetPause(true);
    ASSERT_EQ(w.k.engine().time().Scale(), 0.0f);
    AudioStreamContainer* fx = AudioControllerBase::GetGroup(StreamGroup::FX);
    std::vector<float> heard;
    // Listeners receive the effective volume, which includes the group's 0.8 multiplier, and not
    // the bare group volume.
    fx->AddOnGroupVolumeChanged([&](float effective) { heard.push_back(effective); });
    const double game_time = w.k.engine().time().Now();
    const double real_start = w.k.engine().time().UnscaledNow();

    // The arguments are the target, the duration in seconds and whether to save. The stored value
    // is the target, so quitting in the middle of a fade does not keep a volume from halfway.
    fx->SetVolume(0.0f, 1.0f, true);
    EXPECT_EQ(engine::Prefs::Current().GetFloat("kelmogroupvolumeFX", -1), 0.0f) << "the target is stored at once";
    ASSERT_TRUE(w.StepUntil([&] { return !fx->IsFading(); }, 3));
    EXPECT_EQ(fx->Volume(), 0.0f);
    EXPECT_NEAR(w.k.engine().time().UnscaledNow() - real_start, 1.0, 0.05) << "steps of 0.2 s of real time";
    EXPECT_EQ(w.k.engine().time().Now(), game_time) << "game time stood still";
    const std::vector<float> expected = {0.8f, 0.6f, 0.4f, 0.2f, 0.0f};
    ASSERT_EQ(heard.size(), expected.size());
    // Five steps of 0.2 take the volume from 1.0 to 0, and each is scaled by 0.8, so the listener
    // hears 0.64, 0.48, 0.32, 0.16 and 0.
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(heard[i], 0.8f * expected[i], 1e-5f) << i;

    // A new fade replaces a running one.
    fx->SetVolume(1.0f, 10.0f, false);
    w.Advance(0.5f);
    // A duration of zero sets the volume at once and the next call fades down from there. If the
    // ten-second fade were still alive, IsFading would stay true beyond the three seconds allowed,
    // or the volume would be pulled up again.
    fx->SetVolume(0.5f, 0.0f, false);
    fx->SetVolume(0.0f, 0.4f, false);
    ASSERT_TRUE(w.StepUntil([&] { return !fx->IsFading(); }, 3));
    EXPECT_EQ(fx->Volume(), 0.0f);
    // The pause is held by a static manager, so it is lifted before the test ends.
    Kelmo::PauseManager::SetPause(false);
}

TEST(AudioGroups, APooledStreamIsReusedAfterItFinishes) {
    AudioWorld w;
    AudioStreamContainer* fx = AudioControllerBase::GetGroup(StreamGroup::FX);
    PlayingSound one = AudioController::PlaySound("b", StreamGroup::FX);
    PlayingSound two = AudioController::PlaySound("b", StreamGroup::FX);
    ASSERT_EQ(fx->elements().size(), 2u) << "two sounds at once need two streams";
    // The stream is remembered separately because the handle drops its own reference once the
    // sound ends.
    const auto first_stream = one.stream();
    ASSERT_TRUE(w.StepUntil([&] { return !fx->IsSoundPlayingAny(); }, 2));
    EXPECT_FALSE(one.stream()) << "the handle let go of its stream";

    PlayingSound three = AudioController::PlaySound("a", StreamGroup::FX);
    EXPECT_EQ(fx->elements().size(), 2u);
    EXPECT_EQ(three.stream(), first_stream);
    // Each stream in the pool has one AudioSource on the group's holder object, so this count
    // staying at two shows that reuse added no component.
    EXPECT_EQ(fx->holder()->GetComponents<engine::AudioSource>().size(), 2u);
    // The old handle cannot reach the sound that now uses its stream.
    one.Stop();
    // The handle "one" and the sound "three" have shared the same stream object at different
    // times. A handle must therefore be tied to one playback and not merely to the stream.
    EXPECT_TRUE(three.IsPlaying());
}

TEST(AudioGroups, AnOvergrownPoolIsReportedInDevelopmentBuildsAndStillPlays) {
    AudioWorld w;
    std::vector<PlayingSound> sounds;
    // The clip lasts 10 s and nothing is stepped, so all 17 sounds are alive together and none can
    // reuse another's stream. The report must come once for the whole run, and the sound past the
    // limit is still played.
    for (int i = 0; i < 17; ++i) sounds.push_back(AudioController::PlaySound("long", StreamGroup::FX));
    EXPECT_EQ(w.Count(engine::LogLevel::Error, "Too many [16] sound streams are created for FX group."), 1);
    EXPECT_TRUE(sounds.back().IsPlaying());
}

TEST(AudioGroups, SoundsStopAtASceneChangeUnlessMarkedOtherwise) {
    AudioWorld w;
    int fx_stopped = 0;
    PlayingSound fx = AudioControllerBase::Play("long").OnStop([&] { ++fx_stopped; }).Start();
    PlayingSound voice = AudioController::PlaySound("long", StreamGroup::VOICE);
    PlayingSound music = AudioControllerBase::PlayMusic("music", 1, true);
    w.Step();

    ASSERT_TRUE(SceneLoaderBase::SwitchToScene("A", 0.2f));
    // The clip lasts 10 s, so an end within one second can only come from the scene change, which
    // also runs the stop listener exactly once.
    ASSERT_TRUE(w.StepUntil([&] { return !fx.IsPlaying(); }, 1));
    EXPECT_EQ(fx_stopped, 1);
    EXPECT_FALSE(voice.IsPlaying());
    EXPECT_TRUE(music.IsPlaying()) << "music plays across the change";

    ASSERT_TRUE(w.StepUntil([] { return !SceneLoaderBase::IsLoadingLevel(); }, 3));
    EXPECT_EQ(w.k.ActiveScene(), "A");
    // Playing is refused while the transition covers the screen and must be allowed again once
    // loading is over.
    EXPECT_TRUE(AudioControllerBase::IsValidPlay());
    EXPECT_TRUE(music.IsPlaying());

    // Switched off, the release leaves the effects playing too.
    AudioControllerBase::ReleaseOnChangeScene(false);
    PlayingSound kept = AudioController::PlaySound("long", StreamGroup::FX);
    ASSERT_TRUE(SceneLoaderBase::SwitchToScene("Start", 0.2f));
    ASSERT_TRUE(w.StepUntil([] { return !SceneLoaderBase::IsLoadingLevel(); }, 3));
    // The switch to "Start" ran in full with the release turned off, so an effect started before
    // it is still playing.
    EXPECT_TRUE(kept.IsPlaying());
    AudioControllerBase::ReleaseOnChangeScene(true);
    // Enabling twice must behave like enabling once, and the next scene change then stops the
    // effect that survived the previous one.
    AudioControllerBase::ReleaseOnChangeScene(true);  // never doubled
    ASSERT_TRUE(SceneLoaderBase::SwitchToScene("A", 0.2f));
    ASSERT_TRUE(w.StepUntil([] { return !SceneLoaderBase::IsLoadingLevel(); }, 3));
    EXPECT_FALSE(kept.IsPlaying());
}

TEST(AudioGroups, NothingStartsWhileATransitionCoversTheScreen) {
    AudioWorld w;
    PlayingSound fx = AudioController::PlaySound("long", StreamGroup::FX);
    // Asked for at the moment the screen is covered (after the controller heard of it).
    int refused_stops = 0, refused_completions = 0;
    bool tried = false;
    // This handle begins as a real sound, so finding it equal to Empty later proves that the
    // refused Start returned Empty.
    PlayingSound refused = AudioController::PlaySound("a", StreamGroup::FX);  // replaced below
    const Kelmo::Utility::Action try_to_play([&] {
        // The guard keeps this to one attempt, so the counters below describe a single refused
        // request.
        if (tried) return;
        tried = true;
        EXPECT_FALSE(AudioControllerBase::IsValidPlay());
        refused = AudioControllerBase::Play("a")
                      .OnStop([&] { ++refused_stops; })
                      .OnComplete([&] { ++refused_completions; })
                      .Start();
    });
    SceneLoaderBase::AddOnScreenCovered(try_to_play);
    ASSERT_TRUE(SceneLoaderBase::SimulateTransition(Kelmo::Utility::Action(), Kelmo::Utility::Action(), 0.5f));
    ASSERT_TRUE(w.StepUntil([&] { return tried; }, 2));
    // The action captures local variables by reference, so it must leave the static event before
    // they go out of scope. It is kept in a named variable because removal needs the same action
    // that was added.
    SceneLoaderBase::RemoveOnScreenCovered(try_to_play);
    EXPECT_FALSE(fx.IsPlaying());
    EXPECT_EQ(refused, PlayingSound::Empty);
    // The two waits straddle the one-second delay: nothing at 0.9 s, one call by 1.1 s. Completion
    // listeners stay silent because the sound never played.
    w.Advance(0.9f);
    EXPECT_EQ(refused_stops, 0);
    w.Advance(0.2f);
    EXPECT_EQ(refused_stops, 1) << "stop listeners hear of it a second later";
    EXPECT_EQ(refused_completions, 0);

    ASSERT_TRUE(w.StepUntil([] { return !SceneLoaderBase::IsLoadingLevel(); }, 3));
    EXPECT_TRUE(AudioControllerBase::IsValidPlay());
    EXPECT_TRUE(AudioController::PlaySound("a", StreamGroup::FX).IsPlaying());
}

TEST(AudioGroups, PitchFollowsTheTimeScaleOnlyWhenAsked) {
    AudioWorld w;
    PlayingSound plain = AudioController::PlaySound("long", StreamGroup::FX);
    PlayingSound menu = AudioControllerBase::Play("long").IgnorePause(true).Pitch(1.5f).Start();
    engine::AudioSource* plain_src = plain.stream()->src();
    engine::AudioSource* menu_src = menu.stream()->src();
    w.k.engine().time().SetScale(0.5f);
    w.Step();
    // Following the time scale is off by default, so halving the scale leaves the pitch at 1.
    EXPECT_FLOAT_EQ(plain_src->EffectivePitch(), 1.0f);

    Kelmo::Audio::AudioCoreBridge::ChangeHandleTimeScaleForAudio(true);
    w.Step();
    // The sound's own pitch is multiplied by the scale, 1.0 x 0.5 = 0.5. The menu sound would drop
    // to 0.75 if it were not marked to ignore the pause.
    EXPECT_FLOAT_EQ(plain_src->EffectivePitch(), 0.5f);
    EXPECT_FLOAT_EQ(menu_src->EffectivePitch(), 1.5f) << "sounds that ignore the pause keep their pitch";
    PlayingSound later = AudioController::PlaySound("long", StreamGroup::FX);
    w.Step();
    // The setting covers sounds started after it was switched on as well as those already playing.
    EXPECT_FLOAT_EQ(later.stream()->src()->EffectivePitch(), 0.5f);

    Kelmo::Audio::AudioCoreBridge::ChangeHandleTimeScaleForAudio(false);
    w.Step();
    EXPECT_FLOAT_EQ(plain_src->EffectivePitch(), 1.0f);
    w.k.engine().time().SetScale(1.0f);
}

}  // namespace
