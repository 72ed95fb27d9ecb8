// The real client under Mesa, heard through OpenAL Soft's file backend (ALSOFT_DRIVERS=wave, which
// writes the mixed output to a WAV file in real time): the menu plays its tune, and a click on the
// settings' "Mute music" switch silences it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/wav.h"
#include "menu_screens.h"

namespace {

namespace fs = std::filesystem;

std::string Click(int frame, int x, int y) {
    const std::string at = std::to_string(x) + " " + std::to_string(y) + "\n";
    return std::to_string(frame) + " pointer down " + at + std::to_string(frame + 2) + " pointer up " + at;
}

// The loudest sample of each 50 ms of the mono mix.
std::vector<float> Peaks(const engine::AudioClip& clip, double window) {
    const auto per = static_cast<std::size_t>(window * clip.frequency());
    const auto channels = static_cast<std::size_t>(clip.channels());
    std::vector<float> peaks;
    for (std::size_t start = 0; start + per <= static_cast<std::size_t>(clip.samples()); start += per) {
        float peak = 0;
        for (std::size_t i = start; i < start + per; ++i) {
            float sum = 0;
            for (std::size_t c = 0; c < channels; ++c) sum += clip.data()[i * channels + c];
            peak = std::max(peak, std::fabs(sum / static_cast<float>(channels)));
        }
        peaks.push_back(peak);
    }
    return peaks;
}

TEST(MenuMusic, TheSettingsMuteMusicSwitchSilencesTheTune) {
    const fs::path dir = fs::path(testing_support::TestWorld::SandboxDir()) / "menu-music";
    fs::create_directories(dir);
    const fs::path out = dir / "menu.wav", conf = dir / "alsoft.conf";
    fs::remove(out);
    std::ofstream(conf) << "[general]\nchannels = stereo\nsample-type = int16\nfrequency = 44100\n\n[wave]\nfile = "
                        << out.string() << "\n";
    setenv("ALSOFT_DRIVERS", "wave", 1);
    setenv("ALSOFT_CONF", conf.c_str(), 1);
    // The script's frames keep to real time (1/60 s each at least): the menu is up, its tune
    // plays for two seconds or more, Settings opens, "Mute music" is clicked, and the run goes
    // on for two more seconds or more.
    const auto run = menu_screens::RunScript("menu-music", "1 wait log \"orvik: scene Menu\" 120\n" +
                                                               Click(120, 476, 642) +  // Settings
                                                               Click(140, 654, 506) +  // Mute music
                                                               "260 quit\n");
    unsetenv("ALSOFT_DRIVERS");
    unsetenv("ALSOFT_CONF");
    if (run.exit_code != 0 && run.output.find("OpenGL 3.3") != std::string::npos) GTEST_SKIP() << run.output;
    ASSERT_EQ(run.exit_code, 0) << run.output;
    engine::AudioClipResult written = engine::LoadWav(out);
    if (!written && run.output.find("silent") != std::string::npos) GTEST_SKIP() << "no wave backend: " << run.output;
    ASSERT_TRUE(written) << written.error << "\n" << run.output;

    constexpr double kWindow = 0.05;
    const std::vector<float> peaks = Peaks(*written.clip, kWindow);
    // The tune plays from the menu on; the last moment it is heard is the click.
    constexpr float kLoud = 0.02f, kSilent = 1e-4f;
    const auto first_loud = std::find_if(peaks.begin(), peaks.end(), [](float p) { return p > kLoud; });
    ASSERT_NE(first_loud, peaks.end()) << "the menu's tune was never heard\n" << run.output;
    const auto last_loud = std::find_if(peaks.rbegin(), peaks.rend(), [](float p) { return p > kLoud; }).base();
    const double heard_from = static_cast<double>(first_loud - peaks.begin()) * kWindow;
    const double heard_until = static_cast<double>(last_loud - peaks.begin()) * kWindow;
    const double length = static_cast<double>(peaks.size()) * kWindow;
    // While it plays it does not stop: its quietest 50 ms between the notes is still heard.
    const float quietest = *std::min_element(first_loud, last_loud);
    float after = 0;  // the loudest moment from a fade's length after the click to the end
    for (auto it = std::min(last_loud + 4, peaks.end()); it != peaks.end(); ++it) after = std::max(after, *it);
    std::printf("menu music: %.2f s written; the tune heard from %.2f s to %.2f s (quietest 50 ms peak %.4f), "
                "then %.2f s with a peak of %.6f\n",
                length, heard_from, heard_until, quietest, length - heard_until, after);

    EXPECT_GT(heard_until - heard_from, 1.5) << "the tune played before the click";
    EXPECT_GT(quietest, 0.005f) << "the tune is continuous while it plays";
    EXPECT_GT(length - heard_until, 1.5) << "the run went on after the click";
    EXPECT_LT(after, kSilent) << "silent after the click";
}

}  // namespace
