// AudioWorld: the framework on a headless engine with an audio system on the silent device (whose
// voice records show what would have been heard), a persistent listener, scenes "Start" and "A",
// and a few tone clips registered as sounds. Stored preferences start empty, unless a test keeps
// them to see what survives a restart. TestDevice: a device whose platform and native calls a test
// chooses.
#pragma once

#include "support/fake_device.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/null_audio_device.h"
#include "engine/device/desktop_device.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "kelmo/audio/audio_controller_base.h"
#include "kelmo/audio/audio_setup.h"
#include "kelmo/audio/audio_stream.h"
#include "kelmo/localization/init_localization.h"
#include "kelmo/scene_management/in_app_update.h"
#include "kelmo/scene_management/scene_loader_base.h"
#include "kelmo/kelmo_world.h"

namespace audio_test {

using TestDevice = testing_support::FakeDevice;

// Installs a FakeDevice for the lifetime of the guard: version 1.0.0, no internet.
class TestDeviceGuard {
public:
    TestDeviceGuard() {
        guard_->version = "1.0.0";
        guard_->reachable = false;
    }
    TestDevice* operator->() { return guard_.get(); }

private:
    testing_support::FakeDeviceGuard guard_;
};

inline constexpr int kRate = 8000;

// A quiet sine tone of the given length.
inline std::shared_ptr<engine::AudioClip> Tone(const std::string& name, float seconds) {
    const int frames = static_cast<int>(std::lround(seconds * kRate));
    std::vector<float> samples(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) samples[static_cast<std::size_t>(i)] = 0.3f * std::sin(0.3f * static_cast<float>(i));
    return engine::AudioClip::Create(name, std::move(samples), 1, kRate);
}

// Whether stored preferences are cleared when the world is made.
enum class Prefs { Fresh, Keep };

struct AudioWorld {
    // before_start registers what the engine should hold before the framework starts (more clips).
    explicit AudioWorld(Prefs prefs = Prefs::Fresh, const std::function<void(engine::Engine&)>& before_start = {})
        : reset_prefs(prefs), k(Options()) {
        auto d = std::make_unique<engine::NullAudioDevice>();
        device = d.get();
        audio = k.engine().AddSubsystem<engine::AudioSystem>(std::move(d));
        k.engine().AddSubsystem<engine::ui::UiSystem>();  // settings toggles and buttons are clicked
        k.engine().screen().SetSize(800, 600);
        k.AddScene("Start");
        k.AddScene("A");
        for (const auto& [name, seconds] : std::vector<std::pair<std::string, float>>{
                 {"a", 0.5f}, {"b", 0.3f}, {"long", 10.0f}, {"music", 2.0f}, {"Button - Click", 0.05f}})
            k.engine().resources().Register<engine::AudioClip>("Sounds/NonLanguage/" + name, Tone(name, seconds));
        if (before_start) before_start(k.engine());
        // Sounds are looked up through localization, which reads the clip folders when it starts.
        Kelmo::Localization::InitLocalization::Register(k.engine());
        EXPECT_TRUE(k.world.Start("Start"));
        // The store-update loadable waits for the first transition; these tests look at others.
        Kelmo::SceneManagement::SceneLoaderBase::RemoveLoadable(
            std::string(Kelmo::SceneManagement::InAppUpdateLoadable::kIdentifier));
        engine::GameObject* camera = k.engine().CreateGameObject("Camera");
        camera->DontDestroyOnLoad();
        camera->AddComponent<engine::AudioListener>();
        Kelmo::Audio::InstallAudio(k.engine());
    }

    static Kelmo::BootstrapOptions Options() {
        Kelmo::BootstrapOptions o = kelmo_test::KelmoWorld::FirstScene("Start");
        o.offers = std::vector<Kelmo::SceneManagement::SceneLoaderBase::OfferFactory>{};
        return o;
    }

    void Step(int frames = 1) { k.world.Step(frames); }
    // Steps 60 frames a second for `seconds`.
    void Advance(float seconds) { k.world.Advance(seconds); }
    bool StepUntil(const std::function<bool()>& done, float max_seconds = 10) { return k.StepUntil(done, max_seconds); }
    int Count(engine::LogLevel level, const std::string& text) const { return k.Count(level, text); }

    // A click through the event system at the middle of a widget: down in one frame, up in the next.
    void Click(const engine::GameObject& go) {
        Step();  // lay out what was just built
        math::Vec3 c[4];
        go.GetComponent<engine::ui::RectTransform>()->GetWorldCorners(c);
        const float x = (c[0].x + c[2].x) * 0.5f, y = (c[0].y + c[2].y) * 0.5f;
        k.world.feed().PointerDown(0, {x, y});
        Step();
        k.world.feed().PointerUp(0, {x, y});
        Step();
    }

    // The gain the device was last given for the voice playing `clip`; -1 when none plays it.
    float HeardGain(const std::string& clip) const {
        for (const auto* voice : device->Playing())
            if (voice->clip && voice->clip->name() == clip) return voice->params.gain;
        return -1;
    }

    struct ResetPrefs {
        explicit ResetPrefs(Prefs p) {
            // The store in the sandbox, never the user's: Fresh starts with no file.
            if (p == Prefs::Fresh) testing_support::TestWorld::ClearStoredPrefs();
        }
    } reset_prefs;
    TestDeviceGuard test_device;
    kelmo_test::KelmoWorld k;
    engine::NullAudioDevice* device = nullptr;
    engine::AudioSystem* audio = nullptr;
};

}  // namespace audio_test
