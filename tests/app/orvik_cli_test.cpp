// The orvik binary's command line and its refusals, without any display or GPU.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "run_orvik.h"

using app_test::RunOrvik;

namespace {

// Removes the variables that would lead SDL to a display, so the tests behave the same on a
// desktop and on a build machine.
const std::string kNoDisplay = "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER";

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(OrvikCli, HeadlessRunsTheRequestedFramesWithoutAnyDisplay) {
    const auto r = RunOrvik(kNoDisplay, "--headless --frames 3");
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_TRUE(Contains(r.output, "3 frames")) << r.output;
}

// Started straight into the play scene, its labels are built before the start-up there loads the
// text tables: they wait for them rather than ask early.
// Offline, straight into the play scene: no label asks for its text before the tables load, and
// nothing asks the missing room table for its mode.
TEST(OrvikCli, StartedStraightIntoThePlaySceneItLogsNoError) {
    const std::string dir = testing_support::TestWorld::SandboxDir() + "/straight-to-play";
    const auto r = RunOrvik(kNoDisplay + " ORVIK_CONFIG_DIR=" + dir + "/config ORVIK_DATA_DIR=" + dir + "/data",
                            "--headless --scene CreativeMap --frames 30");
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_FALSE(Contains(r.output, "early")) << r.output;
    EXPECT_FALSE(Contains(r.output, "[error]")) << r.output;
}

TEST(OrvikCli, WithoutADisplayItSaysSoAndNamesHeadless) {
    // The second environment asks for the x11 driver by name with no display to connect to; the
    // refusal must be the same as when SDL picks a driver itself.
    for (const std::string& env : {kNoDisplay, std::string("-u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11")}) {
        const auto r = RunOrvik(env, "--frames 1");
        EXPECT_EQ(r.exit_code, 1) << env << "\n" << r.output;
        EXPECT_TRUE(Contains(r.output, "no display")) << r.output;
        EXPECT_TRUE(Contains(r.output, "--headless")) << r.output;
    }
}

TEST(OrvikCli, RefusesWhatItCannotDo) {
    const std::string dir = testing_support::TestWorld::SandboxDir();
    const std::string script = dir + "/bad-script.txt";
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the program reads it.
    std::ofstream(script) << "1 key down W\n2 jump\n";
    struct Case {
        const char* what;
        std::string args;
        int exit_code;  // -1: any failure (the command-line parser's own codes)
        const char* says;
    };
    // Each case pairs the arguments with a piece of text the output must contain, so a refusal
    // also has to tell the user what was wrong.
    const Case cases[] = {
        {"a screenshot without pixels", "--headless --frames 1 --screenshot " + dir + "/never.png", 1, "--headless"},
        {"a bad script", "--headless --script " + script, 1, "line 2: unknown action 'jump'"},
        {"a missing script", "--headless --script " + dir + "/missing.txt", -1, "missing.txt"},
        {"a size that is not WxH", "--headless --size 1280", 2, "WxH"},
        {"a zero size", "--headless --size 0x720", 2, "WxH"},
        {"zero frames", "--headless --frames 0", -1, "--frames"},
        {"an unknown flag", "--headless --turbo", -1, "--turbo"},
    };
    for (const Case& c : cases) {
        const auto r = RunOrvik(kNoDisplay, c.args);
        if (c.exit_code < 0)
            EXPECT_NE(r.exit_code, 0) << c.what << "\n" << r.output;
        else
            EXPECT_EQ(r.exit_code, c.exit_code) << c.what << "\n" << r.output;
        EXPECT_TRUE(Contains(r.output, c.says)) << c.what << "\n" << r.output;
    }
    // The refused screenshot must not leave a file behind either.
    EXPECT_FALSE(std::filesystem::exists(dir + "/never.png"));
}

// The digest line of a run's output, or "" when there is none.
std::string DigestOf(const std::string& output) {
    const std::string tag = "state-digest ";
    const auto at = output.find(tag);
    return at == std::string::npos ? std::string() : output.substr(at + tag.size(), 16);
}

// A scripted headless game in the creative map; each run gets its own fresh config folder, so
// both start from the same stored preferences.
app_test::RunResult PlayScript(const std::string& name, const std::string& script) {
    static int run = 0;
    const std::string dir = testing_support::TestWorld::SandboxDir() + "/replay-" + std::to_string(++run);
    std::filesystem::create_directories(dir + "/config");
    std::ofstream(dir + "/" + name) << script;
    return RunOrvik(kNoDisplay + " ORVIK_CONFIG_DIR=" + dir + "/config",
                    "--headless --scene CreativeMap --frames 240 --print-digest --script " + dir + "/" + name);
}

// `weapon N` picks the weapon as a player does, so that it comes loaded.
TEST(OrvikCli, AScriptedWeaponComesWithItsClip) {
    struct Case { const char* line; const char* said; };
    const Case cases[] = {
        {"30 weapon 7\n", "orvik: weapon 7 in hand, 1 in the clip"},  // the RPG
        {"30 weapon 4\n", "orvik: weapon 4 in hand, 30 in the clip"},
        {"30 weapon 42\n", "no weapon 42 in the catalogue"},
    };
    for (const Case& c : cases) {
        const auto r = PlayScript("weapon.txt", c.line);
        EXPECT_EQ(r.exit_code, 0) << r.output;
        EXPECT_NE(r.output.find(c.said), std::string::npos) << c.line << r.output;
    }
}

TEST(OrvikCli, AReplayedScriptEndsInTheSameStateAndAnotherScriptDoesNot) {
    const std::string walk_and_jump =
        "20 key down W\n"
        "60 axis Mouse X 3.5\n"
        "90 key down Space\n"
        "92 key up Space\n"
        "120 button down Fire\n"
        "121 button up Fire\n"
        "150 key up W\n"
        "160 key down D\n"
        "200 key up D\n";
    const std::string walk_back =
        "20 key down S\n"
        "150 key up S\n";
    const auto first = PlayScript("walk.txt", walk_and_jump);
    const auto again = PlayScript("walk.txt", walk_and_jump);
    const auto other = PlayScript("back.txt", walk_back);
    for (const auto* r : {&first, &again, &other}) {
        ASSERT_EQ(r->exit_code, 0) << r->output;
        ASSERT_EQ(DigestOf(r->output).size(), 16u) << r->output;
    }
    EXPECT_EQ(DigestOf(first.output), DigestOf(again.output)) << first.output << "\n----\n" << again.output;
    EXPECT_NE(DigestOf(first.output), DigestOf(other.output));
    EXPECT_EQ(DigestOf(RunOrvik(kNoDisplay, "--headless --frames 3").output), "") << "only when asked";
}

TEST(OrvikCli, HelpDescribesTheScriptFormatAndVersionPrints) {
    const auto help = RunOrvik("", "--help");
    EXPECT_EQ(help.exit_code, 0);
    for (const char* part : {"--headless", "--frames", "--screenshot", "--script", "--size", "--fullscreen", "--print-digest",
                             "pointer down|move|up", "screenshot <file.png>"})
        EXPECT_TRUE(Contains(help.output, part)) << part;
    const auto version = RunOrvik("", "--version");
    EXPECT_EQ(version.exit_code, 0);
    EXPECT_TRUE(Contains(version.output, "orvik 0.")) << version.output;
}

}  // namespace
