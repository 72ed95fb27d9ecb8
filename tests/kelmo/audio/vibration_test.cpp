// Vibration on the desktop (nothing, ever, while the preference is kept) and on the phone (the
// native class while enabled; a missing class turns it off for the run), and the button click.
#include <gtest/gtest.h>

#include "audio_world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/default_controls.h"
#include "kelmo/audio/button_click_sound.h"
#include "kelmo/audio/vibration.h"
#include "kelmo/services/pause_manager.h"

namespace {

using audio_test::AudioWorld;
using Kelmo::Audio::Vibration;

// A stand-in for the phone's native class: records the calls it gets.
struct NativeRecorder {
    // Holds the name and arguments of each call that got through, in order. A call that throws
    // isn't recorded.
    std::vector<std::pair<std::string, std::vector<std::int64_t>>> calls;
    bool throws = false;
    void Install() {
        // The finder and the function it returns both capture `this`, so the recorder must stay
        // where it is and outlive its use by Vibration. The tests declare it before the world,
        // which is therefore destroyed first.
        Vibration::SetNativeClassFinder([this](std::string_view name) -> Vibration::NativeClass {
            // An empty function is the answer for a class that isn't there.
            if (name != Vibration::native_android_class_name) return {};
            return [this](std::string_view method, const std::vector<std::int64_t>& args) {
                // Throws before recording, so a failed call leaves `calls` unchanged; the phone
                // test counts on this when it still finds three calls afterwards.
                if (throws) throw std::runtime_error("vibrator gone");
                calls.emplace_back(std::string(method), args);
            };
        });
    }
    // Takes the finder out again, since it points into this object and would otherwise dangle in
    // the next test.
    ~NativeRecorder() { Vibration::SetNativeClassFinder({}); }
};

TEST(Vibration, StaysOffOnTheDesktopAndKeepsItsPreference) {
    NativeRecorder native;
    native.Install();
    {
        // The first world ends with this block, so the second one below acts as a restart with the
        // same stored preferences.
        AudioWorld w;
        EXPECT_FALSE(Vibration::IsAllowPlatform("Linux"));
        EXPECT_TRUE(Vibration::IsAllowPlatform("Android"));
        Vibration::Vibrate(20);
        Vibration::VibratePattern({0, 50, 20, 50});
        Vibration::Cancel();
        EXPECT_TRUE(native.calls.empty());
        EXPECT_TRUE(Vibration::IsEnabled()) << "the player's setting, absent, means on";

        std::vector<bool> told;
        Vibration::AddOnVibroEnabled([&](bool on) { told.push_back(on); });
        // The second argument decides whether the setting is stored; listeners are told the new
        // value at once.
        Vibration::SetEnabled(false, true);
        EXPECT_EQ(told, std::vector<bool>{false});
        // Gives the engine a frame in which to write the changed preference before this world
        // goes.
        w.Step();
    }
    // Keep leaves the stored preferences alone. Fresh would clear them, and the read below would
    // give its default of -1 instead of the saved 0.
    AudioWorld w(audio_test::Prefs::Keep);
    EXPECT_EQ(engine::Prefs::Current().GetInt("vibroEnabled", -1), 0);
    EXPECT_FALSE(Vibration::IsEnabled());
    Vibration::Vibrate(20);
    EXPECT_TRUE(native.calls.empty());
}

TEST(Vibration, OnThePhoneCallsTheNativeClassWhileEnabled) {
    NativeRecorder native;
    native.Install();
    AudioWorld w;
    // Set after the world has started, yet the calls below reach the native class, so the platform
    // isn't fixed at startup.
    w.test_device->platform = "Android";
    w.test_device->native_calls = true;
    EXPECT_TRUE(Vibration::IsEnabled());
    Vibration::Vibrate(20);
    Vibration::VibratePattern({0, 100, 50, 100});
    Vibration::Cancel();
    const decltype(native.calls) expected = {{"Vibrate", {20}}, {"VibratePattern", {0, 100, 50, 100}}, {"Stop", {}}};
    EXPECT_EQ(native.calls, expected);

    Vibration::SetEnabled(false, false);
    Vibration::Vibrate(20);
    // Still the three calls from above: while disabled, Vibrate returns without reaching the
    // native class.
    EXPECT_EQ(native.calls.size(), 3u);
    EXPECT_FALSE(engine::Prefs::Current().HasKey("vibroEnabled")) << "not saved";

    // A failing native class turns vibration off for the rest of the run.
    Vibration::SetEnabled(true, false);
    // Vibration was just enabled again, so the next call does reach the native class and meets the
    // exception.
    native.throws = true;
    Vibration::Vibrate(20);
    EXPECT_EQ(Vibration::State(), Vibration::code_invalid);
    native.throws = false;
    // Once the state is invalid, enabling again only stores the setting as 1: the native class
    // isn't called and IsEnabled stays false.
    Vibration::SetEnabled(true, true);
    Vibration::Vibrate(20);
    EXPECT_EQ(native.calls.size(), 3u);
    EXPECT_FALSE(Vibration::IsEnabled());
    EXPECT_EQ(engine::Prefs::Current().GetInt("vibroEnabled", -1), 1) << "the setting is still stored";
}

TEST(Vibration, APhoneWithoutTheNativeClassSaysSoOnceAndStaysOff) {
    AudioWorld w;
    w.test_device->platform = "Android";
    Vibration::Vibrate(20);
    Vibration::Vibrate(20);
    // Two calls, one log entry: the first failure turns vibration off, so the second call doesn't
    // report it again.
    EXPECT_EQ(w.Count(engine::LogLevel::Exception,
                      "Vibration: com.veruzadaveri.nativevibration.Vibration class not found!\n"),
              1);
    EXPECT_FALSE(Vibration::IsEnabled()) << "although the preference says enabled";
}

TEST(ButtonClickSound, AClickedButtonClicksDuringAPauseAndAsksForAShortVibration) {
    NativeRecorder native;
    native.Install();
    AudioWorld w;
    w.test_device->platform = "Android";
    w.test_device->native_calls = true;
    Kelmo::PauseManager::SetPause(true);
    engine::ui::Canvas* canvas = engine::ui::CreateCanvas(w.k.engine(), "Canvas", {800, 600});
    engine::ui::Button* button = engine::ui::CreateButton(canvas->transform(), "Play", {200, 60});
    button->gameObject().AddComponent<Kelmo::Audio::ButtonClickSound>();
    int clicks = 0;
    button->onClick.AddListener([&clicks] { ++clicks; });
    // With no voice playing beforehand, the first voice found after the click must be the click's
    // own.
    ASSERT_TRUE(w.device->Playing().empty());
    w.Click(button->gameObject());
    EXPECT_EQ(clicks, 1) << "the button itself still works";
    const auto* voice = w.device->Playing().empty() ? nullptr : w.device->Playing().front();
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(voice->clip->name(), "Button - Click");
    EXPECT_FALSE(voice->params.paused) << "heard although the game is paused";
    ASSERT_EQ(native.calls.size(), 1u);
    EXPECT_EQ(native.calls[0], (std::pair<std::string, std::vector<std::int64_t>>{"Vibrate", {20}}));

    // An ordinary sound waits out the pause.
    Kelmo::Audio::AudioControllerBase::Play("long").Start();
    w.Step();
    // The click may still have a voice here, so the check picks out the long sound by its clip
    // name.
    for (const auto* v : w.device->Playing())
        if (v->clip->name() == "long") {
            EXPECT_TRUE(v->params.paused);
        }
    Kelmo::PauseManager::SetPause(false);
}

}  // namespace
