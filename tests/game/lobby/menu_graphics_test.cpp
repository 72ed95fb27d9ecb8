// The real client under Mesa: the Graphics choice, made on the menu's settings panel, changes how
// the play scene looks, and a game started without touching it draws as "Medium", the choice the
// panel shows and "Default graphics" picks.
#include <gtest/gtest.h>

#include <string>

#include "menu_screens.h"

namespace {

using menu_screens::Differing;
using menu_screens::Png;
using menu_screens::RunScript;

std::string Click(int frame, int x, int y) {
    const std::string at = std::to_string(x) + " " + std::to_string(y) + "\n";
    return std::to_string(frame) + " pointer down " + at + std::to_string(frame + 2) + " pointer up " + at;
}

// A new offline map on grass, after the option at `option_y` (a row of the open Graphics
// list; 0: none) was picked on the settings panel and the panel closed.
bool PlayAfterChoosing(const std::string& name, int option_y, Png& shot, std::string& why) {
    std::string script = app_test::WaitLog(199, "orvik: scene Menu");
    if (option_y > 0)
        script += Click(200, 476, 642) +       // Settings
                  Click(230, 735, 200) +       // the Graphics list
                  Click(250, 640, option_y) +  // the option
                  Click(270, 806, 613);        // Close
    script += Click(300, 1100, 365) +  // the grass ground
              Click(320, 924, 447) +   // New map
              app_test::WaitLog(323, "orvik: scene CreativeMap") + "440 screenshot " +
              testing_support::TestWorld::SandboxDir() + "/" + name + ".png\n441 quit\n";
    const auto r = RunScript(name, script);
    why = r.output;
    return r.exit_code == 0 && shot.Load(testing_support::TestWorld::SandboxDir() + "/" + name + ".png");
}

TEST(MenuGraphics, TheChoiceOnTheSettingsPanelShowsInPlayAndTheStartIsMedium) {
    constexpr int kLow = 245, kMedium = 289, kHigh = 333;
    Png low, medium, high, untouched;
    std::string why;
    if (!PlayAfterChoosing("gfx-low", kLow, low, why)) {
        if (why.find("OpenGL 3.3") != std::string::npos) GTEST_SKIP() << why;
        FAIL() << why;
    }
    ASSERT_TRUE(PlayAfterChoosing("gfx-medium", kMedium, medium, why)) << why;
    ASSERT_TRUE(PlayAfterChoosing("gfx-high", kHigh, high, why)) << why;
    ASSERT_TRUE(PlayAfterChoosing("gfx-untouched", 0, untouched, why)) << why;

    // The distant ground, where filtering shows.
    const int x = 0, y = 372, w = 1280, h = 150;
    EXPECT_GT(Differing(low, high, x, y, w, h), 2000) << "High against Low";
    EXPECT_GT(Differing(low, medium, x, y, w, h), 2000) << "Medium against Low";
    EXPECT_LT(Differing(untouched, medium, 0, 80, 1280, 640), 50) << "a fresh start draws as Medium";
}

}  // namespace
