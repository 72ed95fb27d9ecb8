// The real client under Mesa: the settings panel's language switch relabels the whole menu at
// run time, and quick taps on the version open the hidden developer menu (through its access
// gate), where "Test Helper" brings up the diagnostics overlay.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "menu_screens.h"

namespace {

using menu_screens::Differing;
using menu_screens::Png;
using menu_screens::RunScript;

// The menu is up (its scene and files loaded) before the script's first click at frame 200.
const std::string kMenuUp = app_test::WaitLog(199, "orvik: scene Menu");

// One click of the mouse at a window pixel, pressed at `frame` and released two frames later.
std::string Click(int frame, int x, int y) {
    const std::string at = std::to_string(x) + " " + std::to_string(y) + "\n";
    return std::to_string(frame) + " pointer down " + at + std::to_string(frame + 2) + " pointer up " + at;
}

std::string Screenshot(int frame, const std::string& file) {
    return std::to_string(frame) + " screenshot " + testing_support::TestWorld::SandboxDir() + "/" + file + "\n";
}

bool Skipped(const app_test::RunResult& r) {
    return r.exit_code != 0 && r.output.find("OpenGL 3.3") != std::string::npos;
}

// Where the first page and the settings panel show their texts (window pixels).
struct Region {
    const char* what;
    int x, y, w, h;
};
const Region kRelabelled[] = {
    {"the online panel's heading", 120, 158, 300, 36},
    {"the offline panel's heading", 688, 158, 300, 36},
    {"the Multiplayer button's label", 200, 410, 320, 44},
    {"the bottom bar's labels", 160, 626, 960, 32},
};
const Region kUnchanged[] = {
    {"the title", 540, 30, 200, 55},
    {"a ground picture", 760, 245, 50, 50},
};

TEST(MenuLanguage, SwitchingToRussianInTheSettingsRelabelsTheMenu) {
    const auto english = RunScript("lang-en", kMenuUp + Screenshot(200, "menu-english.png") + "201 quit\n");
    if (Skipped(english)) GTEST_SKIP() << english.output;
    ASSERT_EQ(english.exit_code, 0) << english.output;

    const auto russian = RunScript("lang-ru", kMenuUp + Click(200, 476, 642) +  // Settings
                                                  Click(220, 749, 450) +  // Русский
                                                  Screenshot(250, "settings-russian.png") +
                                                  Click(260, 806, 614) +  // Close
                                                  Screenshot(290, "menu-russian.png") + "291 quit\n");
    ASSERT_EQ(russian.exit_code, 0) << russian.output;
    EXPECT_EQ(russian.output.find("[error]"), std::string::npos) << russian.output;

    const std::string dir = testing_support::TestWorld::SandboxDir();
    Png en, ru, settings;
    ASSERT_TRUE(en.Load(dir + "/menu-english.png")) << english.output;
    ASSERT_TRUE(ru.Load(dir + "/menu-russian.png")) << russian.output;
    ASSERT_TRUE(settings.Load(dir + "/settings-russian.png")) << russian.output;
    ASSERT_EQ(en.width, ru.width);
    ASSERT_EQ(en.height, ru.height);

    for (const Region& r : kRelabelled) EXPECT_GT(Differing(en, ru, r.x, r.y, r.w, r.h), 40) << r.what;
    for (const Region& r : kUnchanged) EXPECT_LT(Differing(en, ru, r.x, r.y, r.w, r.h), 10) << r.what;
    // The settings panel stayed closed after Close, and the panel in Russian has its heading.
    EXPECT_GT(settings.Yellow(384, 124, 200, 36), 40) << "the panel's heading";
    EXPECT_GT(Differing(settings, ru, 380, 124, 500, 300), 1000) << "the panel is gone after Close";
}

// Taps on the version label ("v0.1.0", bottom right), six frames apart: well within 8 s.
std::string TapVersion(int first_frame, int taps) {
    std::string script;
    for (int i = 0; i < taps; ++i) script += Click(first_frame + 10 * i, 1240, 704);
    return script;
}

TEST(MenuHiddenInformation, SixTapsOnTheVersionOpenTheAccessGateAndCancelLeadsBackToTheMenu) {
    const auto r = RunScript("gate", kMenuUp + TapVersion(200, 5) + Screenshot(270, "five-taps.png") + TapVersion(270, 1) +
                                         Screenshot(300, "access-gate.png") +
                                         Click(310, 640, 495) +  // Cancel
                                         Screenshot(400, "gate-cancelled.png") + "401 quit\n");
    if (Skipped(r)) GTEST_SKIP() << r.output;
    ASSERT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(r.output.find("[error]"), std::string::npos) << r.output;

    const std::string dir = testing_support::TestWorld::SandboxDir();
    Png five, gate, back;
    ASSERT_TRUE(five.Load(dir + "/five-taps.png")) << r.output;
    ASSERT_TRUE(gate.Load(dir + "/access-gate.png")) << r.output;
    ASSERT_TRUE(back.Load(dir + "/gate-cancelled.png")) << r.output;
    // Five taps are not enough: still the menu with its yellow title.
    EXPECT_GT(five.Yellow(540, 30, 200, 55), 500) << "the menu after five taps";
    // The gate: a red-brown backdrop, a white code field, the grey Enter and Cancel buttons.
    const auto backdrop = gate.Mean(20, 20, 200, 150);
    EXPECT_GT(backdrop[0], backdrop[1] + 50) << "the gate's backdrop";
    EXPECT_GT(gate.Bright(280, 262, 700, 70, 230), 40000) << "the code field";
    EXPECT_EQ(gate.Yellow(540, 30, 200, 55), 0) << "the menu is gone";
    EXPECT_GT(back.Yellow(540, 30, 200, 55), 500) << "the menu again after Cancel";
}

// Typing into the gate's code field needs text input, which scripted key events do not produce;
// the authoring environment (a DeveloperMenu.json in the working folder) opens the developer
// menu with no gate, after four taps, so that the menu and its overlay can be shown.
TEST(MenuHiddenInformation, TheDeveloperMenuOpenedFromTheVersionSwitchesOnTheTestHelperOverlay) {
    const std::string dir = testing_support::TestWorld::SandboxDir();
    const std::string work = dir + "/authoring";
    std::filesystem::create_directories(work + "/assets");
    std::ofstream(work + "/assets/DeveloperMenu.json") << R"({"authoring_environment": true})";
    const std::filesystem::path was = std::filesystem::current_path();
    std::filesystem::current_path(work);
    const auto r = RunScript("developer", kMenuUp + TapVersion(200, 4) + Screenshot(300, "developer-menu.png") +
                                              Click(310, 470, 134) +  // Test Helper
                                              Screenshot(350, "test-helper.png") + "351 quit\n");
    std::filesystem::current_path(was);
    if (Skipped(r)) GTEST_SKIP() << r.output;
    ASSERT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(r.output.find("[error]"), std::string::npos) << r.output;

    Png menu, helper;
    ASSERT_TRUE(menu.Load(dir + "/developer-menu.png")) << r.output;
    ASSERT_TRUE(helper.Load(dir + "/test-helper.png")) << r.output;
    // The developer menu: its teal backdrop, the build information on top, the first row.
    const auto backdrop = menu.Mean(100, 500, 1000, 150);
    EXPECT_GT(backdrop[1], backdrop[0] + 20) << "the developer menu's backdrop";
    EXPECT_GT(menu.Bright(300, 5, 680, 90), 1500) << "the build information";
    // The toggle's "on" half turns from grey to green.
    EXPECT_LT(helper.Mean(330, 110, 130, 50)[0], menu.Mean(330, 110, 130, 50)[0] - 25) << "Test Helper is on";
    // The overlay: its scene and time lines in the top-left corner, its blue Hide button.
    EXPECT_GT(Differing(menu, helper, 0, 0, 230, 62), 300) << "the overlay's lines";
    const auto hide = helper.Mean(16, 363, 76, 36), no_hide = menu.Mean(16, 363, 76, 36);
    EXPECT_GT(hide[2], hide[1] + 25) << "the overlay's Hide button";
    EXPECT_LT(no_hide[2], no_hide[1] + 10) << "no overlay before";
    EXPECT_LT(Differing(menu, helper, 632, 103, 617, 134), 10) << "the rest of the menu is unchanged";
}

}  // namespace
