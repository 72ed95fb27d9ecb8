// Choosing the device: OpenAL Soft when a device opens (its "null" driver in tests), the silent
// device otherwise, said once in the log.
#include <gtest/gtest.h>

#include <cstdlib>

#include "audio_test_support.h"
#include "engine/audio/openal_audio_device.h"

using audio_test::Tone;

namespace {

// OpenAL Soft's own silent driver: the real OpenAL path, with no sound card needed. OpenAL reads
// it once, when the process first opens a device, so it is set before main.
const bool kOpenAlNullDriver = setenv("ALSOFT_DRIVERS", "null", 1) == 0;

TEST(AudioDevice, FallsBackToTheNullDeviceAndSaysSoOnce) {
    testing_support::TestWorld world;  // collects the log
    const bool said_before = engine::AudioSystem::NullDeviceAnnounced();  // by an earlier test of this process
    auto first = engine::AudioSystem::OpenDevice(engine::AudioBackend::OpenAL, "no such sound card");
    auto second = engine::AudioSystem::OpenDevice(engine::AudioBackend::OpenAL, "no such sound card");
    auto headless = engine::AudioSystem::OpenDevice(engine::AudioBackend::Null);
    EXPECT_TRUE(first->IsNull());
    EXPECT_TRUE(second->IsNull());
    EXPECT_TRUE(headless->IsNull());
    EXPECT_TRUE(engine::AudioSystem::NullDeviceAnnounced());
    EXPECT_EQ(world.CountLogs(engine::LogLevel::Warning, "no sound device named 'no such sound card'; using the null"),
              said_before ? 0 : 1);
    EXPECT_EQ(world.CountLogs(engine::LogLevel::Info, "null audio device"), 0);
}

TEST(AudioDevice, OpenAlPlaysSourcesThroughTheirWholeLife) {
    ASSERT_TRUE(kOpenAlNullDriver);
    std::string error;
    auto probe = engine::OpenAlAudioDevice::Open("", error);
    if (!probe) GTEST_SKIP() << "OpenAL Soft has no null driver here: " << error;
    probe.reset();

    testing_support::TestWorld world;
    engine::Engine& e = world.engine();
    auto* audio = e.AddSubsystem<engine::AudioSystem>(engine::AudioBackend::Auto);
    ASSERT_FALSE(audio->device().IsNull());
    e.CreateGameObject("Camera")->AddComponent<engine::AudioListener>();
    auto* s = e.CreateGameObject("Car")->AddComponent<engine::AudioSource>();
    s->SetClip(Tone("Engine", 0.5f, 2));
    s->loop = true;
    s->spatialBlend = 1;
    s->Play();
    s->PlayOneShot(Tone("Horn", 0.2f));
    world.Advance(0.3f);
    s->transform().SetPosition({3, 0, 4});
    s->Pause();
    world.Step();
    s->UnPause();
    s->SetTime(0.1f);
    s->pitch = 1.2f;
    world.Advance(1.0f);
    EXPECT_TRUE(s->isPlaying());
    s->Stop();
    world.Step();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(world.CountLogs(engine::LogLevel::Warning, "OpenAL error"), 0);

    // Clips that are gone release their uploaded buffers.
    auto* device = dynamic_cast<engine::OpenAlAudioDevice*>(&audio->device());
    ASSERT_NE(device, nullptr);
    EXPECT_GT(device->BufferCount(), 0u);
    s->SetClip(nullptr);
    world.Step(200);
    EXPECT_EQ(device->BufferCount(), 0u);
}

}  // namespace
