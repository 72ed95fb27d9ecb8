// Shared by the audio tests: generated clips and a world with an audio system on the silent
// device, whose voice records show what would have been heard.
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/null_audio_device.h"
#include "support/test_world.h"

namespace audio_test {

inline constexpr int kRate = 8000;

// A sine tone of the given length (a whole number of samples at kRate).
inline std::shared_ptr<engine::AudioClip> Tone(const std::string& name, float seconds, int channels = 1) {
    const int frames = static_cast<int>(std::lround(seconds * kRate));
    std::vector<float> samples(static_cast<std::size_t>(frames * channels));
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[static_cast<std::size_t>(i * channels + c)] = 0.5f * std::sin(2 * 3.14159265f * 440.0f * i / kRate);
    return engine::AudioClip::Create(name, std::move(samples), channels, kRate);
}

struct AudioWorld {
    testing_support::TestWorld world;
    engine::Engine& e = world.engine();
    engine::NullAudioDevice* device = nullptr;
    engine::AudioSystem* audio = nullptr;

    AudioWorld() {
        auto d = std::make_unique<engine::NullAudioDevice>();
        device = d.get();
        audio = e.AddSubsystem<engine::AudioSystem>(std::move(d));
    }

    engine::AudioListener* Listener(math::Vec3 at = {}, math::Quat facing = math::Quat::Identity()) {
        auto* go = e.CreateGameObject("Camera");
        go->transform().SetPositionAndRotation(at, facing);
        return go->AddComponent<engine::AudioListener>();
    }
    engine::AudioSource* Source(std::shared_ptr<engine::AudioClip> clip, math::Vec3 at = {},
                                const std::string& name = "Speaker") {
        auto* go = e.CreateGameObject(name);
        go->transform().SetPosition(at);
        auto* s = go->AddComponent<engine::AudioSource>();
        s->SetClip(std::move(clip));
        return s;
    }
    // The single voice the device plays; fails the test when there is not exactly one.
    const engine::NullAudioDevice::Voice& OnlyVoice() const {
        static const engine::NullAudioDevice::Voice none;
        auto playing = device->Playing();
        EXPECT_EQ(playing.size(), 1u);
        return playing.size() == 1 ? *playing.front() : none;
    }
};

}  // namespace audio_test
