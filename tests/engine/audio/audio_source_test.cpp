/*
 * Plays short tones through engine::AudioSource and checks both ends: what the source reports of
 * itself, such as isPlaying and time, and what the device was told for each voice, such as gain,
 * pitch, position and pause. Calls on a source change its own state at once, while new settings
 * such as volume or pitch are looked for on the device after a world step. Sources are heard
 * through a listener, so most tests create one first. Tests that run a table build a separate
 * AudioWorld for each row.
 */
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include <functional>

#include "audio_test_support.h"

using audio_test::AudioWorld;
using audio_test::Tone;
using engine::AudioSource;

namespace {

// Inheriting AudioWorld lets the tests use its world, engine, device and its Listener, Source and
// OnlyVoice helpers by their plain names.
struct AudioSourceTest : ::testing::Test, AudioWorld {};

TEST_F(AudioSourceTest, AOneShotSourceStopsByItself) {
    struct Case {
        const char* how;
        std::function<AudioSource*(AudioWorld&, std::shared_ptr<engine::AudioClip>)> start;
    };
    const Case cases[] = {
        {"Play of a clip that does not loop",
         [](AudioWorld& w, auto clip) {
             auto* s = w.Source(clip);
             s->Play();
             return s;
         }},
        {"PlayOneShot over a silent source",
         [](AudioWorld& w, auto clip) {
             auto* s = w.Source(nullptr);
             s->PlayOneShot(clip, 0.5f);
             return s;
         }},
        {"PlayClipAtPoint",
         [](AudioWorld& w, auto clip) { return AudioSource::PlayClipAtPoint(w.e, clip, {3, 0, 0}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        AudioWorld w;
        w.Listener();
        AudioSource* s = c.start(w, Tone("Shot", 0.5f));
        // The object made by PlayClipAtPoint removes itself when the clip is over, which leaves s
        // dangling. After the second Advance, s may be used only if this Ref still holds.
        engine::Ref<AudioSource> ref(s);
        // The checks lie on both sides of the tone's 0.5 s: at 0.45 s it must still play, at 0.55
        // s it must be over.
        w.world.Advance(0.45f);
        EXPECT_TRUE(s->isPlaying());
        EXPECT_EQ(w.device->Playing().size(), 1u);
        w.world.Advance(0.1f);
        ASSERT_TRUE(ref || std::string(c.how) == "PlayClipAtPoint");
        if (ref) {
            EXPECT_FALSE(s->isPlaying());
            // A source that ran to its end goes back to 0 and does not stay at the clip's length.
            EXPECT_EQ(s->time(), 0);
        }
        EXPECT_TRUE(w.device->Playing().empty());
        // The finished voice must be gone from the device altogether, not merely silent, or
        // sources that play once would pile up voices.
        EXPECT_EQ(w.device->VoiceCount(), 0u);
    }
}

TEST_F(AudioSourceTest, PlayClipAtPointLeavesNoObjectBehind) {
    Listener();
    AudioSource* s = AudioSource::PlayClipAtPoint(e, Tone("Explosion", 0.3f), {0, 0, 4}, 0.8f);
    ASSERT_NE(s, nullptr);
    // Watches the object rather than the source, to show that the whole GameObject goes away and
    // not just its component.
    engine::Ref<engine::GameObject> object(&s->gameObject());
    EXPECT_EQ(object->name(), "One shot audio");
    world.Step();
    EXPECT_FLOAT_EQ(s->spatialBlend, 1);
    EXPECT_EQ(OnlyVoice().params.position, math::Vec3(0, 0, 4));
    world.Advance(0.4f);
    EXPECT_FALSE(object);
    // Without a clip no object is made: the caller gets null, so the result needs a check before
    // use, and one warning is logged.
    EXPECT_EQ(AudioSource::PlayClipAtPoint(e, nullptr, {}), nullptr);
    EXPECT_EQ(world.CountLogs(engine::LogLevel::Warning, "PlayClipAtPoint without a clip"), 1);
}

TEST_F(AudioSourceTest, ALoopingClipPlaysOnAndWraps) {
    Listener();
    AudioSource* s = Source(Tone("Engine", 0.4f));
    s->loop = true;
    s->Play();
    world.Advance(1.0f);
    EXPECT_TRUE(s->isPlaying());
    // One second of a 0.4 s clip is two full passes and 0.2 s of the third.
    EXPECT_NEAR(s->time(), 0.2f, 0.02f);
    EXPECT_TRUE(OnlyVoice().params.loop);
    s->loop = false;  // the current pass is the last
    // 0.2 s of the current pass are left, so 0.25 s is enough to end it.
    world.Advance(0.25f);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, PitchFollowsTimeScaleWhenAsked) {
    struct Case {
        bool follow;
        float pitch, scale;
        float device_pitch;  // what the device is told
        float ends_after;    // real seconds until a 1 s clip is over; 0: never
    };
    // A following source plays at pitch times time scale: 1.5 * 2 = 3, so a 1 s clip is over after
    // 1/3 s. When the scale is 0 the device keeps a pitch of 1 and the voice is paused instead.
    const Case cases[] = {
        {false, 1, 0.5f, 1, 1},     // sounds ignore slow motion unless asked
        {true, 1, 0.5f, 0.5f, 2},
        {true, 1.5f, 2, 3, 1 / 3.0f},
        {false, 2, 1, 2, 0.5f},
        {false, 1, 0, 1, 1},        // and play on through a paused game
        {true, 1, 0, 1, 0},         // unless they follow it: stalled, held on the device
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "follow " << c.follow << " pitch " << c.pitch << " scale " << c.scale);
        AudioWorld w;
        w.Listener();
        AudioSource* s = w.Source(Tone("Motor", 1.0f));
        s->followTimeScale = c.follow;
        s->pitch = c.pitch;
        w.e.time().SetScale(c.scale);
        s->Play();
        w.world.Step();
        EXPECT_FLOAT_EQ(w.OnlyVoice().params.pitch, c.device_pitch);
        EXPECT_EQ(w.OnlyVoice().params.paused, c.ends_after == 0);
        if (c.ends_after == 0) {
            w.world.Advance(3.0f);
            EXPECT_TRUE(s->isPlaying());
            EXPECT_EQ(s->time(), 0);
            continue;
        }
        // Stops 0.05 s before the expected end and then goes 0.05 s beyond it, which pins the end
        // down without asking for an exact frame.
        w.world.Advance(c.ends_after - 0.05f);
        EXPECT_TRUE(s->isPlaying());
        w.world.Advance(0.1f);
        EXPECT_FALSE(s->isPlaying());
    }
}

TEST_F(AudioSourceTest, PauseKeepsThePositionAndTheGlobalPauseSparesIgnorers) {
    Listener();
    AudioSource* music = Source(Tone("Music", 2.0f), {}, "Music");
    AudioSource* click = Source(Tone("Click", 2.0f), {}, "Click");
    click->ignoreListenerPause = true;
    music->Play();
    click->Play();
    world.Advance(0.5f);

    engine::AudioListener::SetPause(e, true);
    EXPECT_TRUE(engine::AudioListener::pause(e));
    // The listener's pause holds the music at 0.5 s, while the click, which ignores it, runs on to
    // 1.0 s.
    world.Advance(0.5f);
    EXPECT_NEAR(music->time(), 0.5f, 0.02f);
    EXPECT_NEAR(click->time(), 1.0f, 0.02f);
    EXPECT_TRUE(music->isPlaying());  // held by the listener, resumes by itself
    engine::AudioListener::SetPause(e, false);

    music->Pause();
    // A source paused by its own call does not count as playing, unlike the one held by the
    // listener above.
    EXPECT_FALSE(music->isPlaying());
    world.Advance(0.5f);
    EXPECT_NEAR(music->time(), 0.5f, 0.02f);
    EXPECT_GT(music->timeSamples(), 0);  // what tells a paused source from a finished one
    // Playing() lists paused voices too, so the flags are added up: the music's voice is held, the
    // click's is not.
    int paused_voices = 0;
    for (const auto* v : device->Playing()) paused_voices += v->params.paused;
    EXPECT_EQ(paused_voices, 1);
    music->UnPause();
    world.Advance(0.5f);
    EXPECT_NEAR(music->time(), 1.0f, 0.02f);

    AudioSource* idle = Source(Tone("Idle", 1.0f));
    idle->Pause();  // pausing a source that plays nothing does nothing
    EXPECT_FALSE(idle->isPaused());
}

TEST_F(AudioSourceTest, TimeAndSamplePositionsSeek) {
    Listener();
    AudioSource* s = Source(Tone("Speech", 1.0f));
    s->SetTime(0.25f);  // while stopped: where the next Play starts
    // The tone has 8000 samples a second: 0.25 s is sample 2000, and sample 6000 below is 0.75 s.
    EXPECT_EQ(s->timeSamples(), 2000);
    s->Play();
    world.Step();
    // This is the position the voice was told to start from, so the step taken since Play adds
    // nothing to it.
    EXPECT_DOUBLE_EQ(OnlyVoice().start_position, 0.25);
    s->SetTimeSamples(6000);
    EXPECT_FLOAT_EQ(s->time(), 0.75f);
    world.Step();
    EXPECT_NEAR(OnlyVoice().start_position, 0.75, 1e-6);
    EXPECT_EQ(OnlyVoice().starts, 1);  // a seek, not a restart

    s->SetTime(5.0f);  // clamped into the clip
    // The clamp lands just before the end and not on it, so the position still lies inside the
    // clip.
    EXPECT_LT(s->time(), 1.0f);
    EXPECT_GT(s->time(), 0.99f);
    s->SetTime(-1.0f);
    EXPECT_EQ(s->time(), 0);

    // Stop forgets the position, whereas one set by SetTime on a stopped source is kept for the
    // next Play.
    s->Stop();
    EXPECT_EQ(s->time(), 0);
    s->Play();  // after Stop it starts over
    world.Step();
    EXPECT_DOUBLE_EQ(OnlyVoice().start_position, 0);
}

TEST_F(AudioSourceTest, DistanceFalloffAndPlacement) {
    using Mode = engine::AudioRolloffMode;
    struct Case {
        Mode mode;
        float blend, distance, gain;
    };
    // With distances 1 and 10, logarithmic gain is minimum over distance: 1/2 = 0.5 at 2, held at
    // 1/10 beyond 10, and 1 inside the minimum. Linear gain is (10 - 5.5) / (10 - 1) = 0.5 at 5.5.
    // The blend mixes with full volume: half of 1 plus half of 0.5 gives 0.75.
    const Case cases[] = {
        {Mode::Logarithmic, 1, 0.5f, 1},  {Mode::Logarithmic, 1, 2, 0.5f},
        {Mode::Logarithmic, 1, 20, 0.1f},  // held from the maximum distance on
        {Mode::Linear, 1, 5.5f, 0.5f},    {Mode::Linear, 1, 10, 0},
        {Mode::Linear, 1, 20, 0},         {Mode::Logarithmic, 0.5f, 2, 0.75f},
        {Mode::Linear, 0, 20, 1},          // not spatial: heard the same everywhere
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "blend " << c.blend << " at " << c.distance);
        AudioWorld w;
        // The listener stands at (1, 0, 0) looking along +x, so +x is straight ahead.
        w.Listener({1, 0, 0}, math::Quat::AngleAxis(90, math::Vec3::Up()));
        AudioSource* s = w.Source(Tone("Horn", 1.0f), {1 + c.distance, 0, 0});
        s->rolloffMode = c.mode;
        s->minDistance = 1;
        s->maxDistance = 10;
        s->spatialBlend = c.blend;
        s->Play();
        w.world.Step();
        EXPECT_NEAR(w.OnlyVoice().params.gain, c.gain, 1e-4f);
        EXPECT_EQ(w.OnlyVoice().params.spatial, c.blend > 0);
        if (c.blend > 0) {
            // Voice positions are in the listener's own frame, where ahead is +z. The source lies
            // along the world's +x, so both the listener's offset of 1 and its turn have to be
            // taken out.
            EXPECT_EQ(w.OnlyVoice().params.position, math::Vec3(0, 0, c.distance));
        }
    }
}

TEST_F(AudioSourceTest, VolumeMuteAndTheListenersMasterVolume) {
    auto* listener = Listener();
    AudioSource* s = Source(Tone("Voice", 2.0f));
    s->volume = 0.5f;
    s->Play();
    engine::AudioListener::SetVolume(e, 0.5f);
    world.Step();
    // Source volume times listener volume: 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(OnlyVoice().params.gain, 0.25f);
    s->ignoreListenerVolume = true;
    world.Step();
    EXPECT_FLOAT_EQ(OnlyVoice().params.gain, 0.5f);
    auto group = std::make_shared<engine::AudioMixerGroup>(engine::AudioMixerGroup{"Music", 0.5f});
    s->outputAudioMixerGroup = group;
    world.Step();
    // The mixer group's 0.5 multiplies the source's 0.5. Ignoring the listener's volume does not
    // exempt a source from its group.
    EXPECT_FLOAT_EQ(OnlyVoice().params.gain, 0.25f);
    s->mute = true;
    world.Step();
    EXPECT_FLOAT_EQ(OnlyVoice().params.gain, 0);
    EXPECT_TRUE(s->isPlaying());  // muted sounds still play on

    // The listener's volume of 0.5 goes into the gain of each voice, since single sources can opt
    // out of it. The master gain stays 1 and drops to 0 when no listener is active.
    EXPECT_FLOAT_EQ(device->masterGain(), 1);
    listener->SetEnabled(false);  // switched off: nothing is heard
    world.Step();
    EXPECT_FLOAT_EQ(device->masterGain(), 0);
    EXPECT_EQ(audio->activeListener(), nullptr);
    listener->SetEnabled(true);
    world.Step();
    EXPECT_FLOAT_EQ(device->masterGain(), 1);

    Listener();  // a second one is said once, the first stays the one heard from
    world.Step(3);
    EXPECT_EQ(audio->activeListener(), listener);
    EXPECT_EQ(world.CountLogs(engine::LogLevel::Warning, "2 audio listeners"), 1);
}

TEST_F(AudioSourceTest, SourcesJoinAndLeaveWithTheirObjects) {
    Listener();
    auto* go = e.CreateGameObject("Door");
    world.Step();
    auto* s = go->AddComponent<AudioSource>();  // added at run time
    s->SetClip(Tone("Creak", 1.0f));
    s->Play();
    world.Step();
    EXPECT_EQ(device->Playing().size(), 1u);

    // Takes effect within the call: the voice is gone from the device before the next step.
    go->SetActive(false);  // stops it
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(device->VoiceCount(), 0u);
    go->SetActive(true);  // plays on awake again, from the start
    world.Step();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_DOUBLE_EQ(OnlyVoice().start_position, 0);
    // The flag is on unless cleared, as the restart above shows. With it off, switching the object
    // back on leaves the source silent.
    s->playOnAwake = false;
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_FALSE(s->isPlaying());

    s->Play();
    s->SetClip(Tone("Slam", 0.5f));  // a new clip stops the old one
    EXPECT_FALSE(s->isPlaying());
    e.Destroy(go);
    world.Step();
    EXPECT_EQ(audio->SourceCount(), 0u);
}

// Uses a plain TestWorld, as the point is a source that is enabled and told to play before any
// audio system exists.
TEST(AudioSystem, SourcesEnabledBeforeTheSystemJoinIt) {
    testing_support::TestWorld world;
    auto* s = world.engine().CreateGameObject("Early")->AddComponent<AudioSource>();
    s->SetClip(Tone("Jingle", 0.5f));
    s->Play();
    world.Step(5);
    EXPECT_EQ(s->time(), 0);  // no audio system: nothing advances
    // The new system picks up the source that is already enabled. None of the clip has been played
    // yet, so its full 0.5 s runs from here and is over within 0.6 s.
    auto* audio = world.engine().AddSubsystem<engine::AudioSystem>(engine::AudioBackend::Null);
    EXPECT_EQ(audio->SourceCount(), 1u);
    world.Advance(0.6f);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, OneShotsOverlapAndStopWithTheSource) {
    Listener();
    AudioSource* s = Source(Tone("Gun", 2.0f));
    s->volume = 0.8f;
    s->Play();
    s->PlayOneShot(Tone("Fire", 0.2f), 0.5f);
    s->PlayOneShot(Tone("Fire", 0.2f));
    world.Step();
    // The source's clip and the two one-shots each have a voice of their own.
    ASSERT_EQ(device->Playing().size(), 3u);
    EXPECT_EQ(s->clip()->name(), "Gun");  // one-shots leave the clip alone
    float gains = 0;
    for (const auto* v : device->Playing()) gains += v->params.gain;
    // A one-shot's scale multiplies the source's volume: 0.8 * 0.5 = 0.4, and 0.8 when no scale is
    // given. Summing the gains avoids relying on the order of the voices.
    EXPECT_FLOAT_EQ(gains, 0.8f + 0.4f + 0.8f);
    world.Advance(0.3f);
    EXPECT_EQ(device->Playing().size(), 1u);
    s->PlayOneShot(Tone("Fire", 0.2f));
    // Stop ends the one-shots along with the clip, so no voice may be left, even before a step.
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(device->VoiceCount(), 0u);

    s->PlayOneShot(nullptr);
    EXPECT_EQ(world.CountLogs(engine::LogLevel::Warning, "PlayOneShot without a clip"), 1);
}

}  // namespace
