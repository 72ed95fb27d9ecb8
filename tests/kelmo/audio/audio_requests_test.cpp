// Sound requests and playing sounds: names with pauses, sequences and repetitions, the order of
// stop and completion listeners, duplicates, stale handles, fading stops, start positions and
// the development-only reports.
#include <gtest/gtest.h>

#include "audio_world.h"
#include "kelmo/audio/audio_controller.h"
#include "kelmo/audio/audio_sequence_stream.h"
#include "kelmo/debug/kelmo_debug.h"
#include "kelmo/localization/localization_manager.h"

namespace {

using audio_test::AudioWorld;
using Kelmo::KelmoDebug;
using Kelmo::KelmoDebugExtensions;
using Kelmo::Audio::AudioController;
using Kelmo::Audio::AudioControllerBase;
using Kelmo::Audio::AudioHandler;
using Kelmo::Audio::PlayingSound;
using Kelmo::Audio::StreamGroup;

// Lists the clips a request has resolved, in playing order, with "null" standing for an empty
// entry so that a bad clip shows in a failure message instead of crashing the test.
std::vector<std::string> ClipNames(const AudioHandler& h) {
    std::vector<std::string> out;
    for (const auto& c : h.request().audio_clips) out.push_back(c ? c->name() : "null");
    return out;
}

TEST(AudioRequests, SoundsAreFoundThroughLocalization) {
    AudioWorld w;
    // A clip handed to localization at run time plays by its name, in any case.
    Kelmo::Localization::LocalizationManager::AddSound(audio_test::Tone("Fanfare", 1.0f), false);
    // The clip was added as "Fanfare" and is asked for in lower case. HeardGain below is given the
    // clip's own spelling.
    PlayingSound fanfare = AudioControllerBase::Play("fanfare").Start();
    w.Step();
    EXPECT_TRUE(fanfare.IsPlaying());
    EXPECT_GT(w.HeardGain("Fanfare"), 0);
    // The current language's clips come first.
    const auto language = Kelmo::Localization::LocalizationManager::GetLanguage();
    // Passing true adds the clip to the current language. The usual "a" lasts 0.5 s and this one
    // 0.1 s, so the length tells which of the two the lookup chose.
    Kelmo::Localization::LocalizationManager::AddSound(audio_test::Tone("a", 0.1f), true);
    ASSERT_NE(AudioControllerBase::GetSound("a"), nullptr);
    EXPECT_NEAR(AudioControllerBase::GetSound("a")->length(), 0.1f, 0.01f) << Kelmo::Localization::Languages::Name(language);
    // A name nobody has is said once per lookup, and plays nothing.
    AudioHandler missing = AudioControllerBase::Play("Nowhere");
    // This request is never started, so its reminder about a missing Start() is turned off to keep
    // the log to the lookup error.
    missing.DisableWarning();
    EXPECT_TRUE(missing.request().audio_clips.empty());
    EXPECT_EQ(w.Count(engine::LogLevel::Error, "Sound [Nowhere] not found!"), 1);
}

TEST(AudioRequests, NamesWithPausesBecomeClipsAndTheIntervalsBeforeThem) {
    AudioWorld w;
    struct Case {
        std::vector<std::string> names;
        std::vector<std::string> clips;
        // Entry i is the wait before clip i, and one extra entry at the end is a pause after the
        // last clip. An empty optional means that no pause was given, which differs from a pause
        // that came to zero.
        std::optional<std::vector<float>> intervals;
    };
    // The fourth name that matters is the missing one: its clip is dropped but the pauses around
    // it are kept and added, so "b" waits 0.5 + 0.25 = 0.75 s. Without any clip left, the pauses
    // are dropped too and the intervals stay unset.
    const Case cases[] = {
        {{"a"}, {"a"}, std::nullopt},
        {{"A"}, {"a"}, std::nullopt},  // clip names ignore case
        {{"||1", "a"}, {"a"}, std::vector<float>{1}},
        {{"a", "||2"}, {"a"}, std::vector<float>{0, 2}},
        {{"a", "||0.5", "b", "||1"}, {"a", "b"}, std::vector<float>{0, 0.5f, 1}},
        {{"a", "||0.5", "missing", "||0.25", "b"}, {"a", "b"}, std::vector<float>{0, 0.75f}},
        {{"||x", "a", "||"}, {"a"}, std::vector<float>{0}},  // pauses that do not parse add nothing
        {{"missing"}, {}, std::nullopt},
        {{"missing", "||1"}, {}, std::nullopt},
        {{}, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        AudioHandler h = AudioControllerBase::Play(c.names);
        h.DisableWarning();
        EXPECT_EQ(ClipNames(h), c.clips) << ::testing::PrintToString(c.names);
        EXPECT_EQ(h.request().intervals, c.intervals) << ::testing::PrintToString(c.names);
    }
    // The report lists every name that was asked for, pauses included, with their count first. The
    // case with "missing" alone gives a different text and so does not add to this count.
    EXPECT_EQ(w.Count(engine::LogLevel::Error, "No sound was found for a queue! Sound Names: Length = 2\n0:\tmissing\n1:\t||1"),
              1);
    EXPECT_EQ(w.Count(engine::LogLevel::Error, "ArgumentNull - Audio clip names can not be empty!"), 1);
    // Requests made from clips have their own checks: an empty list and a null entry among valid
    // clips are reported with different messages.
    AudioControllerBase::Play(std::vector<Kelmo::Audio::Clip>{});
    AudioControllerBase::Play(std::vector<Kelmo::Audio::Clip>{nullptr, AudioControllerBase::GetSound("a")});
    EXPECT_EQ(w.Count(engine::LogLevel::Error, "ArgumentNull - AudioClips can not be empty!"), 1);
    EXPECT_EQ(w.Count(engine::LogLevel::Error, "You're trying to play a NULL AudioClip! Check it."), 1);
}

TEST(AudioRequests, ARequestWithoutClipsRunsItsListenersAtTheNextFrame) {
    AudioWorld w;
    std::vector<std::string> ran;
    PlayingSound s = AudioControllerBase::Play("missing")
                         .OnComplete([&] { ran.push_back("complete"); })
                         .OnStop([&] { ran.push_back("stop"); })
                         .Start();
    EXPECT_EQ(s, PlayingSound::Empty);
    // Start must not call the listeners itself, so the caller has its handle before any of them
    // runs.
    EXPECT_TRUE(ran.empty());
    w.Step();
    // Here completion comes before stop, the reverse of a sequence that plays to its end, where
    // the stop listeners run first. Code that depends on the order must allow for both.
    EXPECT_EQ(ran, (std::vector<std::string>{"complete", "stop"}));
}

TEST(AudioRequests, ASequencePlaysItsClipsInOrderWithItsPausesAndCompletesOnce) {
    AudioWorld w;
    std::vector<std::pair<std::string, double>> heard;  // clip and when it began
    std::vector<std::string> events;
    PlayingSound s = AudioController::PlaySound(std::vector<std::string>{"a", "||0.5", "b", "||1"}, StreamGroup::FX, 0);
    ASSERT_TRUE(s.IsSequence());
    s.OnStop([&] { events.push_back("stop"); });
    s.OnComplete([&] { events.push_back("complete"); });
    const double start = w.k.engine().time().Now();
    // The source is fetched while the sequence is running, because the handle gives up its stream
    // at the end.
    engine::AudioSource* src = s.stream()->src();
    std::string last;
    // The sequence needs 0.5 s for "a", 0.5 s of pause, 0.3 s for "b" and 1 s of closing pause,
    // about 2.3 s in all. Four seconds of frames leave room to notice an extra pass or a second
    // completion.
    for (int frame = 0; frame < 60 * 4; ++frame) {
        const std::string now = src->clip() && src->isPlaying() ? src->clip()->name() : "";
        if (!now.empty() && now != last) heard.emplace_back(now, w.k.engine().time().Now() - start);
        // The name is empty during a pause, so a clip that started again after one would be
        // recorded as a new entry and break the count of two.
        last = now;
        w.Step();
    }
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].first, "a");
    EXPECT_NEAR(heard[0].second, 0.0, 0.05);
    EXPECT_EQ(heard[1].first, "b");
    EXPECT_NEAR(heard[1].second, 0.5 + 0.5, 0.1) << "a, then half a second";
    EXPECT_EQ(events, (std::vector<std::string>{"stop", "complete"})) << "once, stop listeners first";
    EXPECT_FALSE(s.stream());
}

TEST(AudioRequests, RepetitionsSetBeforeTheStartPlayThatManyPassesAndCompleteOnce) {
    AudioWorld w;
    int completed = 0;
    // Repetitions set before the start turn even a single clip into a sequence, and completion
    // waits for the last pass: 3 x 0.3 s = 0.9 s.
    PlayingSound s = AudioControllerBase::Play("b").Loops(3).OnComplete([&] { ++completed; }).Start();
    EXPECT_TRUE(s.IsSequence());
    const double start = w.k.engine().time().Now();
    ASSERT_TRUE(w.StepUntil([&] { return completed > 0; }, 3));
    EXPECT_NEAR(w.k.engine().time().Now() - start, 3 * 0.3, 0.15);
    // The extra second would expose a further pass or a completion reported for each repetition.
    w.Advance(1);
    EXPECT_EQ(completed, 1);
}

TEST(AudioRequests, RepetitionsOfAStartedSingleClip) {
    AudioWorld w;
    int completed = 0;
    PlayingSound s = AudioControllerBase::Play("b").OnComplete([&] { ++completed; }).Start();
    // A single clip that is already playing cannot be given a number of passes, so this is refused
    // with an error. The value -1 is accepted, as it only turns on the source's endless loop.
    s.Loops(3);
    EXPECT_EQ(w.Count(engine::LogLevel::Error, "Set repetitions not supported for started single play."), 1);
    s.Loops(-1);
    EXPECT_TRUE(s.Loop());
    // One second is more than three lengths of the 0.3 s clip, so without looping it would have
    // completed by now.
    w.Advance(1);
    EXPECT_TRUE(s.IsPlaying()) << "looping, it never ends by itself";
    EXPECT_EQ(completed, 0);
    // Ending the loop does not cut the sound: the current pass plays out and then completes in the
    // normal way.
    s.Loop(false);
    ASSERT_TRUE(w.StepUntil([&] { return completed == 1; }, 1));
}

TEST(AudioRequests, AnExplicitStopRunsOnlyTheStopListeners) {
    AudioWorld w;
    std::vector<std::string> events;
    PlayingSound s = AudioControllerBase::Play("a")
                         .OnComplete([&] { events.push_back("complete"); })
                         .OnStop([&] { events.push_back("stop"); })
                         .Start();
    w.Step();
    s.Stop();
    // The clip lasts 0.5 s, so waiting a full second would reveal a completion that still fired at
    // its natural end.
    w.Advance(1);
    EXPECT_EQ(events, (std::vector<std::string>{"stop"}));
}

TEST(AudioRequests, WithoutDuplicatesTheRunningSoundTakesTheNewRequest) {
    AudioWorld w;
    auto* fx = AudioControllerBase::GetGroup(StreamGroup::FX);
    PlayingSound first = AudioControllerBase::Play("long").AllowDuplicate(false).Start();
    int stops = 0;
    // The name matches in any case, so no second stream is made. The running sound takes over the
    // new volume and the new stop listener, and both handles compare equal.
    PlayingSound second =
        AudioControllerBase::Play("LONG").AllowDuplicate(false).Volume(0.25f).OnStop([&] { ++stops; }).Start();
    EXPECT_EQ(second, first);
    EXPECT_EQ(fx->elements().size(), 1u);
    EXPECT_EQ(first.Volume(), 0.25f);
    AudioController::StopSound("long", StreamGroup::FX);
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(first.IsPlaying());
}

TEST(AudioRequests, AHandleKeptAfterItsSoundEndedIsHarmless) {
    AudioWorld w;
    // The message about a finished stream is logged at info level, so the audio category is
    // enabled to have it counted and put back to its default rule afterwards.
    KelmoDebugExtensions::SetEnabled(KelmoDebug::Audio, true);
    PlayingSound s = AudioController::PlaySound("b", StreamGroup::FX);
    ASSERT_TRUE(w.StepUntil([&] { return !s.stream(); }, 1));
    // An ended handle answers with fixed values instead of failing: 0.1 s left, and a volume of 1
    // whatever was set on it. Code that waits on TimeLeft must not expect zero here.
    EXPECT_EQ(s.TimeLeft(), 0.1f);
    s.Volume(0.5f);
    EXPECT_EQ(s.Volume(), 1.0f);
    EXPECT_GE(w.Count(engine::LogLevel::Info, "Can not access the stream because it is already completed!"), 2);
    KelmoDebugExtensions::SetDefaultRule(KelmoDebug::Audio);

    // Listeners given to an ended sound run at the next frame.
    int late = 0;
    // Both kinds of listener still run for an ended sound, so a caller that subscribes too late is
    // not left waiting.
    s.OnComplete([&] { ++late; });
    s.OnStop([&] { ++late; });
    w.Step();
    EXPECT_EQ(late, 2);
}

TEST(AudioRequests, AFadingStopNeverOutlastsTheClipAndASecondStopReplacesIt) {
    AudioWorld w;
    PlayingSound s = AudioController::PlaySound("a", StreamGroup::FX);  // 0.5 s
    const double start = w.k.engine().time().Now();
    // A fade of 2 s is asked of a clip with 0.5 s left, so the stop has to arrive when the clip
    // ends.
    s.Stop(2);
    ASSERT_TRUE(w.StepUntil([&] { return !s.IsPlaying(); }, 3));
    EXPECT_NEAR(w.k.engine().time().Now() - start, 0.5, 0.05);

    PlayingSound l = AudioController::PlaySound("long", StreamGroup::FX);
    l.Stop(2);
    w.Advance(0.5f);
    EXPECT_TRUE(l.IsPlaying());
    EXPECT_LT(l.Volume(), 1.0f);
    const double second = w.k.engine().time().Now();
    // About 1.5 s of the first fade remain at this point. The sound must end 0.25 s from now, so
    // the later stop takes over instead of waiting for the earlier one.
    l.Stop(0.25f);
    ASSERT_TRUE(w.StepUntil([&] { return !l.IsPlaying(); }, 3));
    EXPECT_NEAR(w.k.engine().time().Now() - second, 0.25, 0.05);
}

TEST(AudioRequests, AStartTimeBeyondTheClipWrapsAround) {
    AudioWorld w;
    PlayingSound s = AudioControllerBase::Play("long").StartTime(12).Start();  // a 10 s clip
    // The start is taken modulo the clip's length: 12 s into a 10 s clip becomes 2 s.
    EXPECT_NEAR(s.Time(), 2.0f, 1e-3f);
}

TEST(AudioRequests, OptionsOfHowASoundStartsAreRefusedAfterTheStart) {
    AudioWorld w;
    AudioHandler h = AudioControllerBase::Play("long");
    h.Start();
    // The group and the duplicate rule decide which stream is used, so they are fixed once the
    // sound has started. The calls are reported and ignored, and the request keeps its default
    // group, FX.
    h.Group(StreamGroup::MUSIC).AllowDuplicate(false);
    EXPECT_EQ(h.request().stream_group_id, StreamGroup::FX);
    EXPECT_EQ(w.Count(engine::LogLevel::Error, "Kelmo Audio ► Can't be changed Group after start"), 1);
    EXPECT_EQ(w.Count(engine::LogLevel::Error, "Can't be changed AllowDuplicate after start"), 1);
    h.Volume(0.5f).Pitch(2);  // these reach the running sound
    EXPECT_EQ(h.Volume(), 0.5f);
    EXPECT_EQ(h.Pitch(), 2.0f);
    EXPECT_TRUE(h.isSoundStarted());
}

TEST(AudioRequests, ARequestNeverStartedIsReportedInDevelopmentBuildsOnly) {
    for (bool development : {true, false}) {
        AudioWorld w;
        w.test_device->development = development;
        { AudioControllerBase::Play("a").Volume(0.5f); }
        { AudioControllerBase::Play("a").DisableWarning(); }
        // Each block below the device setting drops a request at its closing brace, which is when
        // a request that was never started is reported. Only one of the two has the warning on, so
        // a development build logs one error and not two.
        EXPECT_EQ(w.Count(engine::LogLevel::Error, "Sound won't be played because you did not call Start()"),
                  development ? 1 : 0);
    }
}

TEST(AudioRequests, APhraseAnimatesWhileItIsSpokenAndIsSkippedWhileVoicesAreMuted) {
    AudioWorld w;
    std::vector<bool> talking;
    auto animate = [&](bool on) { talking.push_back(on); };
    AudioControllerBase::GetGroup(StreamGroup::VOICE)->Mute(true, false);
    // With voices muted the phrase is refused before the animation callback is touched, so a
    // character does not move its mouth in silence. The request counts as dealt with and gives no
    // reminder about Start().
    EXPECT_EQ(AudioControllerBase::Play("b").StartPhrase(animate), PlayingSound::Empty);
    EXPECT_TRUE(talking.empty());
    EXPECT_EQ(w.Count(engine::LogLevel::Error, "Sound won't be played"), 0) << "skipping it is not a mistake";

    AudioControllerBase::GetGroup(StreamGroup::VOICE)->Mute(false, false);
    PlayingSound phrase = AudioControllerBase::Play("b").StartPhrase(animate);
    EXPECT_TRUE(phrase.IsPlaying());
    // The request named no group; StartPhrase itself sends it to VOICE.
    EXPECT_EQ(phrase.stream()->container()->stream_type_name(), "VOICE");
    EXPECT_EQ(talking, std::vector<bool>{true});
    // The callback is called with true at the start and with false when the 0.3 s clip is over, so
    // two entries mean that the phrase has ended.
    ASSERT_TRUE(w.StepUntil([&] { return talking.size() == 2; }, 1));
    EXPECT_FALSE(talking.back());
}

TEST(AudioRequests, AGroupOutsideTheSettingsPlaysNothing) {
    AudioWorld w;
    // The settings hold no group 7, so Start gives back Empty, and the sound must not fall back to
    // another group either.
    EXPECT_EQ(AudioControllerBase::Play("a").Group(7).Start(), PlayingSound::Empty);
    EXPECT_FALSE(AudioControllerBase::IsSoundPlaying("a"));
}

TEST(AudioRequests, ASoundOnTheCallersSourceLeavesTheGroupWhenItStops) {
    AudioWorld w;
    auto* go = w.k.engine().CreateGameObject("Radio");
    auto* src = go->AddComponent<engine::AudioSource>();
    int completed = 0;
    const float left =
        AudioController::PlaySound("b", src, StreamGroup::FX, 1, false, 2.0f, [&] { ++completed; });
    // The returned time allows for the pitch: 0.3 s of clip at a pitch of 2 lasts 0.15 s.
    EXPECT_NEAR(left, 0.3f / 2, 1e-3f) << "time left at twice the speed";
    auto* fx = AudioControllerBase::GetGroup(StreamGroup::FX);
    ASSERT_EQ(fx->elements().size(), 1u);
    engine::AudioSource* pooled = nullptr;
    // TryGetSource refuses because the source belongs to the caller and not to the group's pool.
    EXPECT_FALSE(fx->GetPlaying("b").TryGetSource(pooled));
    ASSERT_TRUE(w.StepUntil([&] { return completed == 1; }, 1));
    // A pooled stream stays in the group's list for reuse, but one built on the caller's source is
    // removed when the sound ends, so the group does not keep hold of an object it does not own.
    EXPECT_TRUE(fx->elements().empty());
}

}  // namespace
