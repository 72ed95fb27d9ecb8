// The real client under Mesa: the Graphics choice, made on the menu's settings panel, changes how
// the play scene looks, and a game started without touching it draws as "Medium", the choice the
// panel shows and "Default graphics" picks.
#include <gtest/gtest.h>

#include <future>
#include <ostream>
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

// Each case is two runs of the client (a case of four would outlast ctest's limit on a loaded
// 2-core machine), at the same time: the first picture against the second, on the distant ground where filtering
// shows, or nearly the whole screen when they must be the same.
constexpr int kUntouched = 0, kLow = 245, kMedium = 289, kHigh = 333;
struct GraphicsCase {
    const char* name;
    int first, second;  // rows of the Graphics list, or kUntouched
    bool differ;
};
const GraphicsCase kGraphicsCases[] = {
    {"HighAgainstLow", kLow, kHigh, true},
    {"MediumAgainstLow", kLow, kMedium, true},
    {"AFreshStartDrawsAsMedium", kUntouched, kMedium, false},
};

void PrintTo(const GraphicsCase& c, std::ostream* os) { *os << c.name; }

class MenuGraphics : public testing::TestWithParam<GraphicsCase> {};

TEST_P(MenuGraphics, TheChoiceOnTheSettingsPanelShowsInPlayAndTheStartIsMedium) {
    const GraphicsCase& c = GetParam();
    auto name = [](int option) {
        return std::string("gfx-") + (option == kLow ? "low" : option == kMedium ? "medium" : option == kHigh ? "high" : "untouched");
    };
    // The two runs go side by side: each spends most of its time waiting out its frames.
    Png first, second;
    std::string why, why_second;
    auto second_run = std::async(std::launch::async, [&] { return PlayAfterChoosing(name(c.second), c.second, second, why_second); });
    const bool first_ok = PlayAfterChoosing(name(c.first), c.first, first, why);
    const bool second_ok = second_run.get();
    if (!first_ok) {
        if (why.find("OpenGL 3.3") != std::string::npos) GTEST_SKIP() << why;
        FAIL() << why;
    }
    ASSERT_TRUE(second_ok) << why_second;
    if (c.differ)
        EXPECT_GT(Differing(first, second, 0, 372, 1280, 150), 2000) << c.name;
    else
        EXPECT_LT(Differing(first, second, 0, 80, 1280, 640), 50) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Choices, MenuGraphics, testing::ValuesIn(kGraphicsCases),
                         [](const testing::TestParamInfo<GraphicsCase>& info) { return std::string(info.param.name); });

}  // namespace
