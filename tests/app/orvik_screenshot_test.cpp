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

// The creative menu's grid (1280x720): 7 columns of 90-pixel cells from (204, 177); four rows
// show whole. A cell holds an icon when its middle is not the panel's flat dark.
int IconsShown(const Png& img) {
    int n = 0;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 7; ++col) n += Region(img, 216 + 90 * col, 189 + 90 * row, 60, 60).luma_spread > 6;
    return n;
}

// The menu's yellow highlight on a tab or page button.
bool Highlighted(const Png& img, int x, int y) {
    const RegionStats r = Region(img, x - 30, y - 8, 60, 16);
    return r.mean[0] > 200 && r.mean[1] > 170 && r.mean[2] < 120;
}

// Pixels that differ clearly between two pictures of the same view.
int Changed(const Png& a, const Png& b, int x0, int y0, int w, int h) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const unsigned char *p = a.At(x, y), *q = b.At(x, y);
            n += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 60;
        }
    return n;
}

// Screens of a scripted run, loaded by name after it.
struct Shots {
    std::string dir;
    std::string Path(const std::string& name) const { return dir + "/" + name + ".png"; }
    Png Load(const std::string& name) const {
        Png p;
        EXPECT_TRUE(p.Load(Path(name))) << name;
        return p;
    }
};

// Key 8 opens the menu on the block page; each tab fills in turn (blocks, decor, weapons without
// the gravity gun, vehicles, and "Other" with only the apple, door and sign), then the object
// page's barrel appears in front of the player.
TEST(OrvikScreenshot, TheCreativeMenuFillsEachTabAndSpawnsABarrelFromTheObjectPage) {
    const Shots shots{testing_support::TestWorld::SandboxDir() + "/menu-tabs"};
    std::filesystem::create_directories(shots.dir + "/config");
    const std::string script = shots.dir + "/tabs.txt";
    {
        auto shot = [&](int frame, const char* name) { return std::to_string(frame) + " screenshot " + shots.Path(name) + "\n"; };
        auto click = [](int frame, int x, int y) {
            return std::to_string(frame) + " pointer down " + std::to_string(x) + " " + std::to_string(y) + "\n" +
                   std::to_string(frame + 1) + " pointer up " + std::to_string(x) + " " + std::to_string(y) + "\n";
        };
        std::ofstream out(script);
        out << app_test::WaitLog(1, "orvik: scene CreativeMap") << shot(20, "before")
            << "30 key down Digit8\n31 key up Digit8\n"
            << shot(45, "blocks-filling") << shot(100, "blocks")
            << click(101, 456, 145) << shot(160, "decor")
            << click(161, 352, 145) << shot(200, "weapons")
            << click(201, 560, 145) << shot(260, "vehicles")
            << click(261, 664, 145) << shot(300, "other")
            << click(301, 382, 102) << shot(360, "objects")
            << click(361, 336, 218)  // the barrel
            << "370 key down Digit8\n371 key up Digit8\n" << shot(420, "barrel") << "421 quit\n";
    }
    const auto r = RunOrvik(app_test::GlEnv() + " ORVIK_CONFIG_DIR=" + shots.dir + "/config", "--scene CreativeMap --script " + script);
    if (r.exit_code != 0 && r.output.find("OpenGL 3.3") != std::string::npos) GTEST_SKIP() << r.output;
    ASSERT_EQ(r.exit_code, 0) << r.output;

    const Png filling = shots.Load("blocks-filling");
    EXPECT_TRUE(Highlighted(filling, 258, 102)) << "the block page";
    EXPECT_GT(IconsShown(filling), 0);
    EXPECT_LT(IconsShown(filling), 28) << "a tab fills a button at a time";
    struct Tab {
        const char* shot;
        int tab_x, tab_y, icons;
    };
    const Tab tabs[] = {{"blocks", 248, 145, 28}, {"decor", 456, 145, 28}, {"weapons", 352, 145, 8},
                        {"vehicles", 560, 145, 28}, {"other", 664, 145, 3}, {"objects", 342, 145, 15}};
    for (const Tab& t : tabs) {
        SCOPED_TRACE(t.shot);
        const Png img = shots.Load(t.shot);
        EXPECT_TRUE(Highlighted(img, t.tab_x, t.tab_y)) << "its tab is the chosen one";
        EXPECT_EQ(IconsShown(img), t.icons);
    }
    EXPECT_TRUE(Highlighted(shots.Load("objects"), 382, 102)) << "the object page";
    EXPECT_GT(Changed(shots.Load("before"), shots.Load("barrel"), 590, 450, 100, 150), 4000) << "the barrel ahead";
}

// On the construction-site map ("MapTexture" 1000) the menu opens on the object tabs with no
// page buttons, and its weapons tab ends with the gravity gun. An animal, then (after a turn) a
// couch appear in front of the player.
TEST(OrvikScreenshot, TheConstructionSiteMenuOffersObjectsAndTheGravityGun) {
    const Shots shots{testing_support::TestWorld::SandboxDir() + "/menu-site"};
    std::filesystem::create_directories(shots.dir + "/config/Orvik");
    std::ofstream(shots.dir + "/config/Orvik/prefs.json")
        << R"({"format": 1, "prefs": {"MapTexture": {"type": "int", "value": 1000}}})";
    const std::string script = shots.dir + "/site.txt";
    {
        auto shot = [&](int frame, const char* name) { return std::to_string(frame) + " screenshot " + shots.Path(name) + "\n"; };
        auto click = [](int frame, int x, int y) {
            return std::to_string(frame) + " pointer down " + std::to_string(x) + " " + std::to_string(y) + "\n" +
                   std::to_string(frame + 1) + " pointer up " + std::to_string(x) + " " + std::to_string(y) + "\n";
        };
        auto menu_key = [](int frame) {
            return std::to_string(frame) + " key down Digit8\n" + std::to_string(frame + 1) + " key up Digit8\n";
        };
        std::ofstream out(script);
        out << app_test::WaitLog(1, "orvik: scene CreativeMap") << shot(50, "before") << menu_key(60)
            << shot(120, "menu") << click(121, 248, 145) << shot(180, "weapons")
            << click(181, 336, 308)                            // the gravity gun
            << click(185, 600, 145) << click(230, 246, 218)    // the first animal
            << menu_key(240) << shot(248, "animal")
            << "250 axis Mouse X 6\n251 axis Mouse X 6\n252 axis Mouse X 6\n253 axis Mouse X 6\n"
            << shot(290, "turned") << menu_key(300)
            << click(330, 342, 145) << click(360, 246, 218)    // the first couch
            << menu_key(370) << shot(420, "couch") << "421 quit\n";
    }
    const auto r = RunOrvik(app_test::GlEnv() + " ORVIK_CONFIG_DIR=" + shots.dir + "/config", "--scene CreativeMap --script " + script);
    if (r.exit_code != 0 && r.output.find("OpenGL 3.3") != std::string::npos) GTEST_SKIP() << r.output;
    ASSERT_EQ(r.exit_code, 0) << r.output;

    const Png menu = shots.Load("menu");
    EXPECT_TRUE(Highlighted(menu, 342, 145)) << "opens on the home objects";
    EXPECT_EQ(IconsShown(menu), 15);
    EXPECT_LT(Region(menu, 200, 90, 240, 24).luma_spread, 4) << "no page buttons on the header";
    const Png weapons = shots.Load("weapons");
    EXPECT_EQ(IconsShown(weapons), 9) << "the gravity gun closes the weapons";
    const RegionStats slot = Region(shots.Load("animal"), 295, 625, 60, 55);
    EXPECT_GT(slot.mean[0], slot.mean[2] + 40) << "the gravity gun's orange in the first slot";
    EXPECT_GT(Changed(shots.Load("before"), shots.Load("animal"), 580, 300, 90, 230), 4000) << "the animal ahead";
    EXPECT_GT(Changed(shots.Load("turned"), shots.Load("couch"), 450, 480, 210, 80), 6000) << "the couch ahead";
}

}  // namespace
