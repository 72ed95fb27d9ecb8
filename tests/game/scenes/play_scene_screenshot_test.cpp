// The real client started straight in the play scene, drawn by Mesa's software rasteriser: the
// picture must show the sky, the brick ground of map texture 0 seen through the spawned player's
// eyes with the first-person arm, the HUD's hearts, and the hotbar with its first slot framed and
// the creative menu in the eighth.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/prefs/prefs.h"

#include "app/run_orvik.h"

#include "support/png_file.h"

namespace {

using Png = testing_support::PngFile;

struct Mean {
    double r = 0, g = 0, b = 0;
};
Mean Region(const Png& img, int x0, int y0, int w, int h) {
    Mean m;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const unsigned char* p = img.At(x, y);
            m.r += p[0];
            m.g += p[1];
            m.b += p[2];
        }
    const double n = double(w) * h;
    m.r /= n, m.g /= n, m.b /= n;
    return m;
}

// Pixels of a region matching a test.
template <class Pred>
int Count(const Png& img, int x0, int y0, int w, int h, Pred pred) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) n += pred(img.At(x, y));
    return n;
}

TEST(PlaySceneScreenshot, ShowsTheSpawnedPlayerAndTheHotbar) {
    const std::string path = testing_support::TestWorld::SandboxDir() + "/play.png";
    // The child reads the test's sandbox preferences (no "MapTexture": the brick ground).
    const auto r = app_test::RunOrvik(app_test::GlEnv(), "--scene CreativeMap --frames 20 --screenshot " + path);
    if (r.exit_code != 0 && r.output.find("OpenGL 3.3") != std::string::npos) GTEST_SKIP() << r.output;
    ASSERT_EQ(r.exit_code, 0) << r.output;
    Png img;
    ASSERT_TRUE(img.Load(path)) << r.output;
    ASSERT_EQ(img.width, 1280);
    ASSERT_EQ(img.height, 720);

    const Mean sky = Region(img, 0, 150, 1280, 20);
    EXPECT_GT(sky.b, sky.r + 30) << "sky blue above the horizon";
    const Mean ground = Region(img, 0, 480, 200, 100);
    EXPECT_GT(ground.r, ground.g + 40) << "red brick ground";

    // First person: the blue sleeve of the arm in the lower right, ten red hearts above the hotbar.
    const int sleeve = Count(img, 850, 540, 330, 170, [](const unsigned char* p) { return p[2] > 160 && p[2] > p[0] + 80; });
    EXPECT_GT(sleeve, 3000) << "the first-person arm";
    const int hearts = Count(img, 320, 568, 320, 30, [](const unsigned char* p) { return p[0] > 180 && p[1] < 60 && p[2] < 70; });
    EXPECT_GT(hearts, 2000) << "ten full hearts";

    // The hotbar along the bottom: dark slots, the yellow frame round the first, a coloured icon
    // in the eighth.
    const Mean slot = Region(img, 390, 630, 50, 50);
    EXPECT_LT(slot.r + slot.g + slot.b, 300.0) << "a dark empty slot over the ground";
    const int frame = Count(img, 270, 600, 110, 110, [](const unsigned char* p) {
        return p[0] > 200 && p[1] > 160 && p[2] < 120;
    });
    EXPECT_GT(frame, 400) << "the selected-slot frame on slot 1";
    EXPECT_EQ(Count(img, 360 + 90 * 2, 600, 110, 110, [](const unsigned char* p) {
                  return p[0] > 200 && p[1] > 160 && p[2] < 120 && std::abs(p[0] - p[1]) < 60;
              }) > 400,
              false)
        << "no frame on slot 3";
    const int icon = Count(img, 925, 625, 60, 60, [](const unsigned char* p) {
        return std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) > 90;
    });
    EXPECT_GT(icon, 600) << "the creative menu's icon in slot 8";
}

// Pixels that differ noticeably between two shots of one size, inside a region.
int Differing(const Png& a, const Png& b, int x0, int y0, int w, int h) {
    return Count(a, x0, y0, w, h, [&](const unsigned char* p) {
        const unsigned char* q = b.At(static_cast<int>((p - a.rgba.data()) / 4) % a.width,
                                      static_cast<int>((p - a.rgba.data()) / 4) / a.width);
        return std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 24;
    });
}

// The play scene drawn with the stored preferences given; false (with the reason) when it failed.
bool Shoot(const std::string& name, const std::function<void(engine::Prefs&)>& prefs, Png& img, std::string& why) {
    testing_support::TestWorld::StorePrefs(prefs);
    const std::string path = testing_support::TestWorld::SandboxDir() + "/" + name + ".png";
    const auto r = app_test::RunOrvik(app_test::GlEnv(), "--scene CreativeMap --frames 20 --screenshot " + path);
    testing_support::TestWorld::ClearStoredPrefs();
    why = r.output;
    return r.exit_code == 0 && img.Load(path);
}

// Each switch of the settings panel shows in the play scene: shadows darken the ground beside
// the construction site's walls, clouds whiten part of the sky.
TEST(PlaySceneScreenshot, TheShadowAndCloudChoicesChangeThePicture) {
    struct Case {
        const char* key;
        int x, y, w, h;  // where the difference shows
        int at_least;
    };
    const Case cases[] = {
        {"Shadow", 0, 360, 1280, 230, 2000},
        {"Clouds_test", 0, 0, 1280, 300, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Png on, off;
        std::string why;
        auto with = [&](int value) {
            return [&c, value](engine::Prefs& p) {
                p.SetInt("MapTexture", 1000);
                p.SetInt(c.key, value);
            };
        };
        if (!Shoot(std::string(c.key) + "-on", with(1), on, why)) {
            if (why.find("OpenGL 3.3") != std::string::npos) GTEST_SKIP() << why;
            FAIL() << why;
        }
        ASSERT_TRUE(Shoot(std::string(c.key) + "-off", with(0), off, why)) << why;
        ASSERT_EQ(on.width, off.width);
        EXPECT_GT(Differing(on, off, c.x, c.y, c.w, c.h), c.at_least);
    }
}

// Where pixels of a kind lie: their count and bounding box.
struct Spread {
    int count = 0, x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
};
template <class Pred>
Spread Find(const Png& img, Pred pred) {
    Spread s;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (pred(img.At(x, y))) {
                ++s.count;
                s.x0 = std::min(s.x0, x), s.y0 = std::min(s.y0, y), s.x1 = std::max(s.x1, x), s.y1 = std::max(s.y1, y);
            }
    return s;
}

// The menu and the play HUD fit windows of every common shape: the red Quit button lies wholly
// inside the menu's picture, and in play the ten hearts are not covered by the stick nor the
// hotbar, and the slot frame and the corner buttons are on screen.
TEST(Layouts, TheMenuAndTheHudFitEveryAspect) {
    struct Case {
        const char* what;
        int w, h;
    } cases[] = {{"4:3", 800, 600}, {"16:9", 1280, 720}, {"21:9", 1260, 540}, {"portrait", 600, 900}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string size = std::to_string(c.w) + "x" + std::to_string(c.h);
        const std::string menu_path = testing_support::TestWorld::SandboxDir() + "/menu-" + size + ".png";
        const std::string play_path = testing_support::TestWorld::SandboxDir() + "/play-" + size + ".png";
        auto r = app_test::RunOrvik(app_test::GlEnv(), "--scene Menu --size " + size + " --frames 30 --screenshot " + menu_path);
        if (r.exit_code != 0 && r.output.find("OpenGL 3.3") != std::string::npos) GTEST_SKIP() << r.output;
        ASSERT_EQ(r.exit_code, 0) << r.output;
        r = app_test::RunOrvik(app_test::GlEnv(), "--scene CreativeMap --size " + size + " --frames 20 --screenshot " + play_path);
        ASSERT_EQ(r.exit_code, 0) << r.output;
        Png menu, play;
        ASSERT_TRUE(menu.Load(menu_path));
        ASSERT_TRUE(play.Load(play_path));
        ASSERT_EQ(menu.width, c.w);
        // The UI's scale: the reference 1280 x 720 fitted into the window.
        const double k = std::min(c.w / 1280.0, c.h / 720.0);

        const Spread quit = Find(menu, [](const unsigned char* p) {
            return p[0] > 130 && p[0] < 210 && p[1] > 35 && p[1] < 80 && p[2] > 30 && p[2] < 80;
        });
        EXPECT_GT(quit.count, 0.6 * 150 * 44 * k * k) << "the Quit button";
        EXPECT_GT(quit.x0, 0);
        EXPECT_LT(quit.x1, c.w - 1) << "not cut off on the right";
        EXPECT_LT(quit.y1, c.h - 1) << "not cut off at the bottom";

        // Hearts: the band just above the hotbar, where nothing else is this red.
        const int band_x = static_cast<int>(c.w / 2 - 200 * k), band_w = static_cast<int>(400 * k);
        const int band_y = static_cast<int>(c.h - 170 * k), band_h = static_cast<int>(70 * k);
        const int hearts = Count(play, band_x, band_y, band_w, band_h,
                                 [](const unsigned char* p) { return p[0] > 180 && p[1] < 60 && p[2] < 70; });
        EXPECT_GT(hearts, 10 * 160 * k * k) << "ten whole hearts above the hotbar";
        const Spread frame = Find(play, [](const unsigned char* p) { return p[0] > 200 && p[1] > 160 && p[2] < 120 && p[1] < 230; });
        EXPECT_GT(frame.count, 250 * k * k) << "the selected-slot frame";
        EXPECT_LT(frame.y1, c.h - 1);
    }
}

}  // namespace
