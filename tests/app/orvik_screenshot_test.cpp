// The real client, run for 120 frames on Mesa's software rasteriser: its screenshot must show
// the demo scene (a gradient sky above, textured blocks, a textured ground).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

#include "run_orvik.h"

#include "support/png_file.h"

using app_test::RunOrvik;

namespace {

using Png = testing_support::PngFile;

// Median of one channel along a row: clouds cover less than half of any sky row.
// The median of a row from column x0 on (the demo's UI panel covers the top-left corner).
int RowMedian(const Png& img, int y, int channel, int x0 = 420) {
    std::vector<int> values;
    for (int x = x0; x < img.width; ++x) values.push_back(img.At(x, y)[channel]);
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

struct RegionStats {
    double mean[3] = {0, 0, 0};
    double luma_spread = 0;  // standard deviation of brightness
    std::size_t distinct = 0;
};

RegionStats Region(const Png& img, int x0, int y0, int w, int h) {
    RegionStats s;
    std::set<unsigned> colours;
    double sum = 0, sum_sq = 0;
    const int n = w * h;
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            const unsigned char* p = img.At(x, y);
            for (int c = 0; c < 3; ++c) s.mean[c] += p[c] / double(n);
            const double luma = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
            sum += luma;
            sum_sq += luma * luma;
            colours.insert(p[0] | (p[1] << 8) | (p[2] << 16));
        }
    }
    s.luma_spread = std::sqrt(std::max(0.0, sum_sq / n - (sum / n) * (sum / n)));
    s.distinct = colours.size();
    return s;
}

TEST(OrvikScreenshot, ShowsTheDemoSceneAfter120Frames) {
    const std::string path = testing_support::TestWorld::SandboxDir() + "/demo.png";
    const auto r = RunOrvik(app_test::GlEnv(), "--demo --frames 120 --screenshot " + path);
    if (r.exit_code != 0 && r.output.find("OpenGL 3.3") != std::string::npos) GTEST_SKIP() << r.output;
    ASSERT_EQ(r.exit_code, 0) << r.output;
    Png img;
    ASSERT_TRUE(img.Load(path)) << r.output;
    ASSERT_EQ(img.width, 1280);
    ASSERT_EQ(img.height, 720);

    // The sky: the top third of the picture (the demo's blocks stay below it), blue above and
    // paler towards the horizon, every row at least as pale as the one above.
    const int sky_rows = img.height / 3;
    int previous_red = -1;
    for (int y = 0; y < sky_rows; y += 8) {
        const int red = RowMedian(img, y, 0), blue = RowMedian(img, y, 2);
        EXPECT_GT(blue, red + 20) << "row " << y << " is sky blue";
        EXPECT_GE(red, previous_red - 2) << "row " << y;
        previous_red = red;
    }
    EXPECT_GT(RowMedian(img, sky_rows, 0), RowMedian(img, 0, 0) + 30) << "a gradient, not one colour";

    // The wooden deck in the middle and the brick wall behind it are textured: many colours and
    // visible grain, in wood and brick tones.
    const RegionStats deck = Region(img, 560, 420, 120, 60);
    EXPECT_GT(deck.distinct, 40u);
    EXPECT_GT(deck.luma_spread, 6.0);
    EXPECT_GT(deck.mean[0], deck.mean[1]);
    EXPECT_GT(deck.mean[1], deck.mean[2]);
    const RegionStats wall = Region(img, 600, 335, 80, 30);
    EXPECT_GT(wall.distinct, 40u);
    EXPECT_GT(wall.luma_spread, 6.0);
    EXPECT_GT(wall.mean[0], wall.mean[1] + 30) << "brick red";

    // The UI panel: a dark panel in the top-left corner, its green button, and light text drawn
    // on both (title and label pixels much brighter than the panel behind them).
    const RegionStats panel = Region(img, 30, 160, 50, 25);
    EXPECT_LT(panel.mean[0] + panel.mean[1] + panel.mean[2], 240.0) << "dark panel";
    const RegionStats button = Region(img, 96, 133, 216, 40);
    EXPECT_GT(button.mean[1], button.mean[0] + 40) << "green button";
    int bright_in_button = 0;
    for (int y = 133; y < 173; ++y)
        for (int x = 96; x < 312; ++x)
            if (img.At(x, y)[0] > 200 && img.At(x, y)[2] > 200) ++bright_in_button;
    EXPECT_GT(bright_in_button, 150) << "the button's label is drawn";
    const RegionStats title = Region(img, 44, 40, 280, 34);
    EXPECT_GT(title.luma_spread, 30.0) << "the title's glyphs are drawn";

    // The ground at the bottom is textured grass.
    const RegionStats ground = Region(img, 0, img.height - 80, img.width, 80);
    EXPECT_GT(ground.mean[1], ground.mean[0] + 30);
    EXPECT_GT(ground.mean[1], ground.mean[2] + 30);
    EXPECT_GT(ground.distinct, 200u);
}

TEST(OrvikScreenshot, ScriptsTakeScreenshotsOnTheirFrames) {
    const std::string dir = testing_support::TestWorld::SandboxDir();
    const std::string script = dir + "/shots.txt";
    std::ofstream(script) << "2 screenshot " << dir << "/early.png\n"
                          << "3 key down W\n"
                          << "20 key up W\n"
                          << "20 screenshot " << dir << "/walked.png\n"
                          << "21 quit\n";
    const auto r = RunOrvik(app_test::GlEnv(), "--demo --size 320x180 --script " + script);
    if (r.exit_code != 0 && r.output.find("OpenGL 3.3") != std::string::npos) GTEST_SKIP() << r.output;
    ASSERT_EQ(r.exit_code, 0) << r.output;
    EXPECT_NE(r.output.find("21 frames"), std::string::npos) << r.output;
    Png early, walked;
    ASSERT_TRUE(early.Load(dir + "/early.png"));
    ASSERT_TRUE(walked.Load(dir + "/walked.png"));
    EXPECT_EQ(early.width, 320);
    EXPECT_NE(early.rgba, walked.rgba) << "walking forward changes the view";
}

TEST(OrvikScreenshot, WithoutOpenGl33ItSaysSoAndNamesHeadless) {
    const auto r = RunOrvik(app_test::GlEnv() + " MESA_GL_VERSION_OVERRIDE=3.0", "--frames 1");
    EXPECT_EQ(r.exit_code, 1) << r.output;
    EXPECT_NE(r.output.find("OpenGL 3.3"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("--headless"), std::string::npos) << r.output;
}

}  // namespace

TEST(OrvikScreenshot, SixTapsAndTheCodeOpenTheDeveloperMenuAndItsOverlay) {
    const std::string dir = testing_support::TestWorld::SandboxDir();
    const std::string script = dir + "/developer.txt";
    const std::string shot = dir + "/developer.png";
    {
        std::ofstream out(script);
        out << app_test::WaitLog(119, "orvik: scene Menu");
        for (int i = 0; i < 6; ++i)  // six quick taps on the version label, bottom right
            out << 120 + 4 * i << " pointer down 1247 704\n" << 121 + 4 * i << " pointer up 1247 704\n";
        out << "200 pointer down 640 296\n201 pointer up 640 296\n"  // the gate's code field
            << "210 text 8523\n"
            << "220 pointer down 640 396\n221 pointer up 640 396\n"  // Enter
            << "330 pointer down 470 134\n331 pointer up 470 134\n"  // Test Helper
            << "400 screenshot " << shot << "\n401 quit\n";
    }
    const auto r = RunOrvik(app_test::GlEnv(), "--script " + script);
    if (r.exit_code != 0 && r.output.find("OpenGL 3.3") != std::string::npos) GTEST_SKIP() << r.output;
    ASSERT_EQ(r.exit_code, 0) << r.output;
    Png img;
    ASSERT_TRUE(img.Load(shot)) << r.output;
    // The developer menu's teal background, the Test Helper toggle switched on (green half) and
    // the overlay's blue "Hide" button on the left.
    const RegionStats background = Region(img, 700, 500, 200, 100);
    EXPECT_GT(background.mean[1], background.mean[0] + 10) << "teal";
    const RegionStats toggle = Region(img, 325, 108, 140, 50);
    EXPECT_GT(toggle.mean[1], toggle.mean[0] + 30) << "Test Helper is on";
    const RegionStats hide = Region(img, 16, 364, 20, 30);
    EXPECT_GT(hide.mean[2], hide.mean[0] + 40) << "the overlay is drawn";
}

namespace {

// Key 8 opens the creative menu; a brick from its blocks tab and the x4x2x shape button close
// it, and the click that follows places the wall where the camera looks (no click in the menu
// fired).
TEST(OrvikScreenshot, TheCreativeMenuPicksABlockAndAShapeThatIsThenPlaced) {
    const std::string dir = testing_support::TestWorld::SandboxDir();
    const std::string script = dir + "/creative.txt";
    const std::string menu_shot = dir + "/creative-menu.png", preview_shot = dir + "/creative-preview.png",
                      placed_shot = dir + "/creative-placed.png";
    {
        std::ofstream out(script);
        out << app_test::WaitLog(1, "orvik: scene CreativeMap")
            << "30 pointer down 640 450\n31 pointer up 640 450\n"  // captures the pointer
            << "32 axis Mouse Y -3\n33 axis Mouse Y -3\n"          // looks down at the ground
            << "40 key down Digit8\n41 key up Digit8\n"
            << "150 pointer down 246 219\n151 pointer up 246 219\n"  // the first block
            << "160 screenshot " << menu_shot << "\n"
            << "165 pointer down 940 316\n166 pointer up 940 316\n"  // x4x2x
            << "175 screenshot " << preview_shot << "\n"
            << "180 pointer down 640 360\n181 pointer up 640 360\n"  // fire at the crosshair
            << "200 screenshot " << placed_shot << "\n201 quit\n";
    }
    const auto r = RunOrvik(app_test::GlEnv(), "--scene CreativeMap --script " + script);
    if (r.exit_code != 0 && r.output.find("OpenGL 3.3") != std::string::npos) GTEST_SKIP() << r.output;
    ASSERT_EQ(r.exit_code, 0) << r.output;
    Png menu, preview, placed;
    ASSERT_TRUE(menu.Load(menu_shot)) << r.output;
    ASSERT_TRUE(preview.Load(preview_shot)) << r.output;
    ASSERT_TRUE(placed.Load(placed_shot)) << r.output;
    // The open menu: a dark panel, and block icons with texture in its grid.
    const RegionStats panel = Region(menu, 900, 420, 160, 100);  // below the shape buttons
    EXPECT_LT(panel.mean[0] + panel.mean[1] + panel.mean[2], 150) << "the panel is dark";
    const RegionStats icon = Region(menu, 215, 190, 60, 60);
    EXPECT_GT(icon.luma_spread, 10) << "a textured block icon";
    // The green preview of the four-wide wall above the horizon, flat over the sky; then the
    // wall's bricks show through the preview that now stands in front of it.
    const RegionStats green = Region(preview, 700, 215, 150, 25);
    EXPECT_GT(green.mean[1], green.mean[0] + 30) << "the placement preview";
    const RegionStats wall = Region(placed, 700, 215, 150, 25);
    EXPECT_GT(wall.luma_spread, green.luma_spread + 10) << "the placed brick wall";
}

}  // namespace
