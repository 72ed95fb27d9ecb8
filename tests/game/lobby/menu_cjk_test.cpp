// The real client under Mesa: a Chinese and Japanese nickname in the menu's field is drawn with
// the fallback font's glyphs, not with the boxes the main font has for them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/prefs/prefs.h"
#include "menu_screens.h"

namespace {

using menu_screens::Differing;
using menu_screens::Png;

// The menu's first page with the nickname stored, drawn with `fallback` as the CJK font file.
app_test::RunResult ShootMenu(const std::string& name, const std::string& fallback, Png& shot) {
    const std::string dir = testing_support::TestWorld::SandboxDir() + "/" + name;
    std::filesystem::create_directories(dir + "/config");
    engine::Prefs prefs(engine::Prefs::DefaultPath([&](const char* var) -> std::optional<std::string> {
        if (std::string(var) == "ORVIK_CONFIG_DIR") return dir + "/config";
        return std::nullopt;
    }));
    prefs.SetString("Nickname", "玩家テスト");
    EXPECT_TRUE(prefs.Save());
    std::ofstream(dir + "/script.txt") << "150 screenshot " << dir << "/menu.png\n151 quit\n";
    const std::string env = app_test::GlEnv() + " ORVIK_CONFIG_DIR=" + dir + "/config ORVIK_DATA_DIR=" + dir +
                            "/data ORVIK_FALLBACK_FONT=" + fallback;
    auto r = app_test::RunOrvik(env, "--script " + dir + "/script.txt");
    if (r.exit_code == 0) { EXPECT_TRUE(shot.Load(dir + "/menu.png")) << r.output; }
    return r;
}

TEST(MenuText, ACjkNicknameIsDrawnFromTheFallbackFont) {
    Png with, without;
    const auto r = ShootMenu("cjk", "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf", with);
    if (r.exit_code != 0 && r.output.find("OpenGL 3.3") != std::string::npos) GTEST_SKIP() << r.output;
    ASSERT_EQ(r.exit_code, 0) << r.output;
    if (!std::filesystem::exists("/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"))
        GTEST_SKIP() << "fonts-droid-fallback is not installed";
    EXPECT_EQ(r.output.find("glyphs the main font lacks"), std::string::npos) << r.output;
    const auto boxes = ShootMenu("boxes", "/nonexistent.ttf", without);
    ASSERT_EQ(boxes.exit_code, 0) << boxes.output;
    EXPECT_NE(boxes.output.find("glyphs the main font lacks"), std::string::npos) << "the missing file is named";
    ASSERT_EQ(with.width, without.width);
    // Only the five characters differ between the two pictures.
    EXPECT_GT(Differing(with, without, 0, 0, with.width, with.height), 80);
}

}  // namespace
