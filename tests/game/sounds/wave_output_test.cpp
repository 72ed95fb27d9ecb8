// What OpenAL really plays: a short scripted run (the menu's button click, then a gunshot) through
// OpenAL Soft's file backend (ALSOFT_DRIVERS=wave), which writes the mixed output to a WAV file in
// real time. The file must hold the whole run, with the click and the shot where they were played.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/wav.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/ui_system.h"
#include "kelmo/audio/audio_controller_base.h"
#include "kelmo/audio/audio_setup.h"
#include "kelmo/audio/button_click_sound.h"
#include "kelmo/localization/init_localization.h"
#include "kelmo/kelmo_world.h"
#include "game/sounds/game_sounds.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Seconds from the start of the samples to the first one above `level`, searching from `from`; -1
// when there is none.
double FirstAbove(const std::vector<float>& mono, int rate, double from, float level) {
    for (auto i = static_cast<std::size_t>(from * rate); i < mono.size(); ++i)
        if (std::fabs(mono[i]) > level) return static_cast<double>(i) / rate;
    return -1;
}

double LastAbove(const std::vector<float>& mono, int rate, float level) {
    for (std::size_t i = mono.size(); i-- > 0;)
        if (std::fabs(mono[i]) > level) return static_cast<double>(i) / rate;
    return -1;
}

TEST(WaveOutput, AClickAndAGunshotAreWrittenWhereTheyWerePlayed) {
    const fs::path dir = fs::path(testing_support::TestWorld::SandboxDir()) / "wave";
    fs::create_directories(dir);
    const fs::path out = dir / "run.wav";
    const fs::path conf = dir / "alsoft.conf";
    fs::remove(out);
    {
        std::ofstream c(conf);
        c << "[general]\nchannels = stereo\nsample-type = int16\nfrequency = 44100\n\n[wave]\nfile = " << out.string()
          << "\n";
    }
    setenv("ALSOFT_DRIVERS", "wave", 1);
    setenv("ALSOFT_CONF", conf.c_str(), 1);

    constexpr double kClickAt = 0.1, kShotAt = 0.4, kRunFor = 1.3;
    double open_for = 0;
    {
        kelmo_test::KelmoWorld k(kelmo_test::KelmoWorld::FirstScene("Start"));
        k.AddScene("Start");
        game::RegisterGameSounds(k.engine(), {std::nullopt});
        Kelmo::Localization::InitLocalization::Register(k.engine());
        ASSERT_TRUE(k.world.Start("Start"));
        Kelmo::Audio::InstallAudio(k.engine());
        k.engine().CreateGameObject("Camera")->AddComponent<engine::AudioListener>();
        k.engine().AddSubsystem<engine::ui::UiSystem>();
        k.engine().screen().SetSize(800, 600);
        engine::ui::Canvas* canvas = engine::ui::CreateCanvas(k.engine(), "Canvas", {800, 600});
        engine::ui::Button* button = engine::ui::CreateButton(canvas->transform(), "Play", {200, 60});
        button->gameObject().AddComponent<Kelmo::Audio::ButtonClickSound>();
        k.world.Step(1);  // lays the button out
        math::Vec3 corners[4];
        button->GetComponent<engine::ui::RectTransform>()->GetWorldCorners(corners);
        const engine::ScreenPoint at{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
        // The file starts when the device opens: from here on times in the run and in the file agree.
        auto* audio = k.engine().AddSubsystem<engine::AudioSystem>(engine::AudioBackend::OpenAL);
        if (audio->device().IsNull()) GTEST_SKIP() << "OpenAL's wave backend did not open";
        const auto opened = Clock::now();

        // The engine is paced by the wall clock, as the device is.
        bool pressed = false, clicked = false, shot = false;
        auto last = Clock::now();
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            const auto now = Clock::now();
            const double t = std::chrono::duration<double>(now - opened).count();
            k.world.Step(1, std::chrono::duration<float>(now - last).count());
            last = now;
            // The click is a press and a release through the event system; it sounds on the release.
            if (!pressed && t >= kClickAt - 0.03) {
                k.world.feed().PointerDown(0, at);
                pressed = true;
            } else if (pressed && !clicked && t >= kClickAt) {
                k.world.feed().PointerUp(0, at);
                clicked = true;
            }
            if (!shot && t >= kShotAt) {
                ASSERT_TRUE(Kelmo::Audio::AudioControllerBase::Play("Fire - AK47").Start().IsPlaying());
                shot = true;
            }
            if (t >= kRunFor) break;
        }
        k.engine().Shutdown();  // closes the device, which finishes the file
        open_for = std::chrono::duration<double>(Clock::now() - opened).count();
    }
    unsetenv("ALSOFT_DRIVERS");
    unsetenv("ALSOFT_CONF");

    engine::AudioClipResult written = engine::LoadWav(out);
    ASSERT_TRUE(written) << written.error;
    const auto& clip = *written.clip;
    const int rate = clip.frequency();
    std::vector<float> mono(static_cast<std::size_t>(clip.samples()));
    for (std::size_t i = 0; i < mono.size(); ++i) {
        float sum = 0;
        for (int c = 0; c < clip.channels(); ++c) sum += clip.data()[i * clip.channels() + c];
        mono[i] = sum / static_cast<float>(clip.channels());
    }
    const double click = FirstAbove(mono, rate, 0, 0.02f);
    const double shot = FirstAbove(mono, rate, kShotAt - 0.1, 0.2f);
    // The shot's tail fades far below the click's level; what is left of it at the end of the clip.
    const double quiet = LastAbove(mono, rate, 0.0005f);
    const double shot_length = game::MakeGameSound("Fire - AK47")->length();
    float after = 0;  // the loudest sample once everything should have ended
    for (auto i = static_cast<std::size_t>((shot + shot_length + 0.1) * rate); i < mono.size(); ++i)
        after = std::max(after, std::fabs(mono[i]));
    std::printf("wave output: %.3f s written (device open %.3f s), %d Hz, %d channels; click at %.3f s, shot at "
                "%.3f s, sound until %.3f s (the shot lasts %.3f s)\n",
                clip.length(), open_for, rate, clip.channels(), click, shot, quiet, shot_length);

    // The file covers the run: the backend writes while the device is open, silence included.
    EXPECT_NEAR(clip.length(), open_for, 0.15);
    // The click and the shot are heard where they were played (a frame or two late, and the
    // device's own buffering).
    EXPECT_NEAR(click, kClickAt, 0.1);
    EXPECT_NEAR(shot, kShotAt, 0.1);
    EXPECT_GT(shot - click, 0.2) << "two sounds, not one";
    // The shot plays out whole and nothing plays after it.
    EXPECT_NEAR(quiet, shot + shot_length, 0.1);
    EXPECT_LT(after, 1e-4f) << "nothing left but the output's dither";
}

}  // namespace
