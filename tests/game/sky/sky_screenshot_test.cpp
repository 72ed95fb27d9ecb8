// The real client drawn by Mesa's software rasteriser, offline in the play scene with a ten
// second cycle whose night begins at 2 s: full day, the night fade half-way, full night.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/run_orvik.h"
#include "engine/prefs/prefs.h"
#include "support/png_file.h"

namespace {

struct Rgb {
    float r, g, b;
};

struct Png : testing_support::PngFile {
    // The per-channel median of a region (stars are a few bright specks).
    Rgb Median(int x0, int y0, int w, int h) const {
        std::vector<float> c[3];
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                for (int k = 0; k < 3; ++k) c[k].push_back(At(x, y)[k] / 255.0f);
        float m[3];
        for (int k = 0; k < 3; ++k) {
            std::nth_element(c[k].begin(), c[k].begin() + c[k].size() / 2, c[k].end());
            m[k] = c[k][c[k].size() / 2];
        }
        return {m[0], m[1], m[2]};
    }
    int CountBright(int x0, int y0, int w, int h) const {
        int n = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) n += At(x, y)[0] > 150 && At(x, y)[1] > 150 && At(x, y)[2] > 150;
        return n;
    }
};

bool Near(Rgb a, Rgb b, float tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}
float Brightness(Rgb c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

// The scene's top colours. The top of the picture looks 30 degrees up, where the gradient still
// holds some of the horizon colour: the tolerance allows for it.
constexpr Rgb kDayTop{0.25f, 0.55f, 0.95f};
constexpr Rgb kNightTop{0.01f, 0.02f, 0.08f};
constexpr float kTolerance = 0.14f;

void Keep(const std::string& path, const std::string& name) {
    if (const char* keep = std::getenv("ORVIK_SCREENSHOT_DIR")) {
        std::filesystem::create_directories(keep);
        std::error_code ec;
        std::filesystem::copy_file(path, std::string(keep) + "/" + name, std::filesystem::copy_options::overwrite_existing, ec);
    }
}

TEST(SkyScreenshot, DayThenTheNightFadeThenStarryNightWithTheGroundDarkening) {
    const std::string dir = testing_support::TestWorld::SandboxDir() + "/sky";
    std::filesystem::create_directories(dir + "/config");
    {
        // Clouds off: white clouds would count as stars by day.
        engine::Prefs prefs(engine::Prefs::DefaultPath([&](const char* name) -> std::optional<std::string> {
            if (std::string(name) == "ORVIK_CONFIG_DIR") return dir + "/config";
            return std::nullopt;
        }));
        prefs.SetInt("Clouds_test", 0);
        ASSERT_TRUE(prefs.Save());
    }
    std::ofstream(dir + "/sky.txt") << "60 screenshot " << dir << "/day.png\n"
                                    << "175 screenshot " << dir << "/fade.png\n"
                                    << "480 screenshot " << dir << "/night.png\n";
    const auto r = app_test::RunOrvik(app_test::GlEnv() + " ORVIK_CONFIG_DIR=" + dir + "/config ORVIK_DATA_DIR=" + dir + "/data",
                                      "--scene CreativeMap --sky-cycle 10:2 --size 640x360 --frames 481 --script " + dir +
                                          "/sky.txt");
    if (r.exit_code != 0 && r.output.find("OpenGL 3.3") != std::string::npos) GTEST_SKIP() << r.output;
    ASSERT_EQ(r.exit_code, 0) << r.output;
    Png day, fade, night;
    ASSERT_TRUE(day.Load(dir + "/day.png")) << r.output;
    ASSERT_TRUE(fade.Load(dir + "/fade.png")) << r.output;
    ASSERT_TRUE(night.Load(dir + "/night.png")) << r.output;
    for (const char* name : {"day.png", "fade.png", "night.png"}) Keep(dir + "/" + name, name);
    ASSERT_EQ(day.width, 640);

    // The top band between the HUD's corner buttons, and the sunlit ground left of the hotbar.
    auto top = [](const Png& p) { return p.Median(200, 2, 240, 12); };
    auto ground = [](const Png& p) { return p.Median(20, 200, 120, 40); };
    const Rgb day_top = top(day), fade_top = top(fade), night_top = top(night);
    EXPECT_TRUE(Near(day_top, kDayTop, kTolerance)) << day_top.r << " " << day_top.g << " " << day_top.b;
    EXPECT_TRUE(Near(night_top, kNightTop, kTolerance)) << night_top.r << " " << night_top.g << " " << night_top.b;
    EXPECT_GT(fade_top.b, night_top.b + 0.1f) << "half-way, not yet night";
    EXPECT_LT(fade_top.b, day_top.b - 0.1f) << "half-way, no longer day";

    EXPECT_EQ(day.CountBright(200, 2, 240, 120), 0) << "no stars by day";
    EXPECT_GT(night.CountBright(150, 20, 350, 140), 40) << "stars at night";

    const float day_ground = Brightness(ground(day)), night_ground = Brightness(ground(night));
    EXPECT_LT(night_ground, day_ground * 0.75f) << day_ground << " -> " << night_ground;
    EXPECT_LT(Brightness(ground(fade)), day_ground);
}

}  // namespace
